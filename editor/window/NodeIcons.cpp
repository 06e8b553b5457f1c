#include "NodeIcons.h"

#include "OutlineTree.h"

#include <QString>

#include <iterator>

QIcon nodeKindIcon(int kind) {
    struct KindIcon {
        const char* file;
        const char* theme; // the desktop's own picture where it has one
    };
    static const KindIcon icons[] = {
        {"kind-paper-folder", "folder-documents"}, // nkPaperFolder
        {"kind-category", "folder"},               // nkCategory
        {"kind-memo", "text-x-generic"},           // nkMemo
        {"kind-result", "starred"},                // nkResult
        {"kind-document", "x-office-document"},    // nkDocument
    };
    if (kind < nkPaperFolder || kind > nkDocument)
        return {};
    // Made once: a theme lookup for every row of a long list adds up.
    static QIcon made[std::size(icons)];
    QIcon& cached = made[kind];
    if (cached.isNull()) {
        const KindIcon& icon = icons[kind];
        const QIcon ours(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon.file)));
        cached = QIcon::fromTheme(QLatin1String(icon.theme), ours);
    }
    return cached;
}

QIcon bookmarkIcon(int stateIndex) {
    if (stateIndex < 1 || stateIndex > 10)
        return {};
    return QIcon(QStringLiteral(":/icons/bookmark-%1.svg").arg(stateIndex - 1));
}

QIcon templateKindIcon(int kind) {
    if (kind < 0 || kind > 1)
        return {};
    return QIcon(kind == 0 ? QStringLiteral(":/icons/template-text.svg")
                           : QStringLiteral(":/icons/template-tree.svg"));
}
