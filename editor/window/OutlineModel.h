#pragma once

#include "OutlineTree.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>

#include <functional>

// Shows an OutlineTree to Qt views, one column. Lazy: titles are decoded when a
// view asks, and nothing per node is kept beyond the indexes Qt makes.
class OutlineModel : public QAbstractItemModel, private OutlineTreeObserver {
    Q_OBJECT
public:
    // The state image (bookmark digit) beside the node's own image.
    static constexpr int StateDecorationRole = Qt::UserRole + 1;

    using IconProvider = std::function<QIcon(int index)>;

    explicit OutlineModel(OutlineTree& tree, QObject* parent = nullptr);
    ~OutlineModel() override;
    OutlineModel(const OutlineModel&) = delete;
    OutlineModel& operator=(const OutlineModel&) = delete;

    // Null after the tree has been destroyed.
    OutlineTree* tree() const { return m_tree; }
    OutlineNode* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const OutlineNode* node) const;
    // Inside a begin/end bracket of a structural change.
    bool isChanging() const { return m_changing; }

    void setIconProvider(IconProvider provider);
    bool hasIconProvider() const { return static_cast<bool>(m_iconProvider); }
    void setStateIconProvider(IconProvider provider);

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An in-place edit: the title without line breaks and in what CP932 keeps.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // After an in-place edit renamed the node.
    void titleEdited(OutlineNode* node, const QString& title);

private:
    void nodesAboutToBeInserted(OutlineNode* parent, int firstRow, int lastRow) override;
    void nodesInserted(OutlineNode* parent, int firstRow, int lastRow) override;
    void nodesAboutToBeRemoved(OutlineNode* parent, int firstRow, int lastRow) override;
    void nodesRemoved(OutlineNode* parent, int firstRow, int lastRow) override;
    void nodeAboutToBeMoved(OutlineNode* sourceParent, int sourceRow,
                            OutlineNode* destinationParent, int destinationRow) override;
    void nodeMoved(OutlineNode* sourceParent, int sourceRow, OutlineNode* destinationParent,
                   int destinationRow) override;
    void nodeChanged(OutlineNode* node) override;
    void treeAboutToBeReset() override;
    void treeReset() override;
    void treeDestroyed() override;

    QIcon cachedIcon(const IconProvider& provider, QHash<int, QIcon>& cache, int index) const;
    void iconsChanged();

    OutlineTree* m_tree;
    IconProvider m_iconProvider;
    IconProvider m_stateIconProvider;
    mutable QHash<int, QIcon> m_icons;
    mutable QHash<int, QIcon> m_stateIcons;
    bool m_changing = false;
};
