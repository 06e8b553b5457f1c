/*
 * Presents an OutlineTree to Qt views as a single-column tree. Each index carries its node as the
 * internal pointer, and its row is the node's own position. The model registers as the tree's
 * observer and turns each about-to/done notification pair into Qt's matching begin/end calls, with
 * m_changing set in between. Titles are held as CP932 bytes and decoded each time a view asks.
 * Icons come from two providers and are cached per image index until a provider is replaced. Once
 * the tree is destroyed, m_tree is null and every query answers empty.
 */
#include "OutlineModel.h"

#include "Cp932Codec.h"
#include "TitleText.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>

#include <utility>

OutlineModel::OutlineModel(OutlineTree& tree, QObject* parent)
    : QAbstractItemModel(parent), m_tree(&tree) {
    // Removed again in the destructor only while the tree lives, since treeDestroyed nulls m_tree.
    m_tree->addObserver(this);
}

OutlineModel::~OutlineModel() {
    if (m_tree)
        m_tree->removeObserver(this);
}

OutlineNode* OutlineModel::nodeOf(const QModelIndex& index) const {
    // An index made by another model holds some other kind of pointer, so it is refused rather
    // than cast.
    if (!m_tree || !index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<OutlineNode*>(index.internalPointer());
}

QModelIndex OutlineModel::indexOf(const OutlineNode* node) const {
    // A null node gives the invalid index, which is how parent() reports a top-level node's parent
    // as the root.
    if (!m_tree || !node)
        return {};
    return createIndex(node->index(), 0, const_cast<OutlineNode*>(node));
}

void OutlineModel::setIconProvider(IconProvider provider) {
    m_iconProvider = std::move(provider);
    // Emptied before the views are told, so every image index is asked of the new provider.
    m_icons.clear();
    iconsChanged();
}

void OutlineModel::setStateIconProvider(IconProvider provider) {
    m_stateIconProvider = std::move(provider);
    m_stateIcons.clear();
    iconsChanged();
}

void OutlineModel::iconsChanged() {
    // Every row, the deep ones too, may change its picture and so its height: a layout
    // change with no index moved has views lay out and repaint all rows, without a
    // signal per node.
    if (!m_tree || m_tree->topLevelCount() == 0 || m_changing)
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::NoLayoutChangeHint);
    Q_EMIT layoutChanged({}, QAbstractItemModel::NoLayoutChangeHint);
}

QModelIndex OutlineModel::index(int row, int column, const QModelIndex& parent) const {
    if (!m_tree || column != 0 || (parent.isValid() && parent.column() != 0))
        return {};
    if (!parent.isValid()) {
        OutlineNode* node = m_tree->topLevel(row);
        return node ? createIndex(row, 0, node) : QModelIndex();
    }
    const OutlineNode* parentNode = nodeOf(parent);
    OutlineNode* node = parentNode ? parentNode->child(row) : nullptr;
    return node ? createIndex(row, 0, node) : QModelIndex();
}

QModelIndex OutlineModel::parent(const QModelIndex& child) const {
    const OutlineNode* node = nodeOf(child);
    return node ? indexOf(node->parent()) : QModelIndex();
}

int OutlineModel::rowCount(const QModelIndex& parent) const {
    if (!m_tree || parent.column() > 0)
        return 0;
    if (!parent.isValid())
        return m_tree->topLevelCount();
    const OutlineNode* node = nodeOf(parent);
    return node ? node->childCount() : 0;
}

int OutlineModel::columnCount(const QModelIndex& /*parent*/) const {
    return 1;
}

bool OutlineModel::hasChildren(const QModelIndex& parent) const {
    if (!m_tree || parent.column() > 0)
        return false;
    if (!parent.isValid())
        return m_tree->topLevelCount() > 0;
    const OutlineNode* node = nodeOf(parent);
    return node && node->hasChildren();
}

Qt::ItemFlags OutlineModel::flags(const QModelIndex& index) const {
    if (!nodeOf(index))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool OutlineModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    OutlineNode* node = nodeOf(index);
    if (!node || role != Qt::EditRole)
        return false;
    const QString title = cleanTitle(value.toString());
    if (!m_tree)
        return false;
    // The tree keeps the encoded bytes, while the signal carries the cleaned QString.
    m_tree->setText(node, Cp932Codec::encode(title));
    Q_EMIT titleEdited(node, title);
    return true;
}

QVariant OutlineModel::data(const QModelIndex& index, int role) const {
    const OutlineNode* node = nodeOf(index);
    if (!node)
        return {};
    try {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::ToolTipRole:
            // Decoded on every call; nothing is cached per node.
            return Cp932Codec::decode(node->text());
        case Qt::ForegroundRole:
            // The ghosted look of a node waiting for its delete to be confirmed.
            if (node->cut())
                return QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
            return {};
        case Qt::DecorationRole: {
            // A null icon becomes an empty QVariant, so the view draws no decoration for that
            // node.
            const QIcon icon = cachedIcon(m_iconProvider, m_icons, node->imageIndex());
            return icon.isNull() ? QVariant() : QVariant(icon);
        }
        case StateDecorationRole: {
            const QIcon icon = cachedIcon(m_stateIconProvider, m_stateIcons, node->stateIndex());
            return icon.isNull() ? QVariant() : QVariant(icon);
        }
        default:
            return {};
        }
    } catch (...) {
        // A view cannot handle a throw; an empty cell is the safe answer.
        return {};
    }
}

QIcon OutlineModel::cachedIcon(const IconProvider& provider, QHash<int, QIcon>& cache,
                               int index) const {
    if (!provider || index < 0)
        return {};
    auto found = cache.constFind(index);
    // Every result is cached, a null icon too, so each index reaches the provider at most once
    // until the cache is cleared.
    if (found == cache.constEnd())
        found = cache.insert(index, provider(index));
    return *found;
}

// ---- tree changes ----

void OutlineModel::nodesAboutToBeInserted(OutlineNode* parent, int firstRow, int lastRow) {
    m_changing = true;
    beginInsertRows(indexOf(parent), firstRow, lastRow);
}

void OutlineModel::nodesInserted(OutlineNode* /*parent*/, int /*firstRow*/, int /*lastRow*/) {
    endInsertRows();
    m_changing = false;
}

void OutlineModel::nodesAboutToBeRemoved(OutlineNode* parent, int firstRow, int lastRow) {
    m_changing = true;
    beginRemoveRows(indexOf(parent), firstRow, lastRow);
}

void OutlineModel::nodesRemoved(OutlineNode* /*parent*/, int /*firstRow*/, int /*lastRow*/) {
    endRemoveRows();
    m_changing = false;
}

void OutlineModel::nodeAboutToBeMoved(OutlineNode* sourceParent, int sourceRow,
                                      OutlineNode* destinationParent, int destinationRow) {
    // Qt counts the destination row before the node is taken out.
    const int qtDestination = (sourceParent == destinationParent && destinationRow > sourceRow)
                                  ? destinationRow + 1
                                  : destinationRow;
    m_changing = true;
    const bool accepted = beginMoveRows(indexOf(sourceParent), sourceRow, sourceRow,
                                        indexOf(destinationParent), qtDestination);
    // beginMoveRows refuses moves such as a node into its own subtree; the check exists only in
    // debug builds.
    Q_ASSERT(accepted);
    Q_UNUSED(accepted);
}

void OutlineModel::nodeMoved(OutlineNode* /*sourceParent*/, int /*sourceRow*/,
                             OutlineNode* /*destinationParent*/, int /*destinationRow*/) {
    endMoveRows();
    m_changing = false;
}

void OutlineModel::nodeChanged(OutlineNode* node) {
    const QModelIndex changed = indexOf(node);
    // Only the node's own cell changes; the rows keep their places, so no structural signal is
    // needed.
    Q_EMIT dataChanged(changed, changed);
}

void OutlineModel::treeAboutToBeReset() {
    m_changing = true;
    beginResetModel();
}

void OutlineModel::treeReset() {
    endResetModel();
    m_changing = false;
}

void OutlineModel::treeDestroyed() {
    m_changing = true;
    // The reset spans nulling m_tree, so views drop all indexes and then see zero rows and no
    // nodes.
    beginResetModel();
    m_tree = nullptr;
    endResetModel();
    m_changing = false;
}
