/*
 * Registers Qt font substitutions so Windows font names kept in the settings resolve to the listed
 * installed families. Each name's list is tried in its given order. Calling it again re-registers
 * the same lists.
 */
#include "FontSubstitutes.h"

#include <QFont>
#include <QString>
#include <QStringList>

void registerFontSubstitutes() {
    struct Substitute {
        const char* windowsName; // UTF-8
        const char* fonts;
    };
    // Full-width and ASCII spellings are separate keys, because a substitution is looked up by the
    // name string as the settings hold it.
    static const Substitute substitutes[] = {
        {"ＭＳ Ｐゴシック", "IPAPGothic,IPAGothic"},
        {"ＭＳ ゴシック", "IPAGothic,IPAPGothic"},
        {"ＭＳ Ｐ明朝", "IPAPMincho,IPAMincho"},
        {"ＭＳ 明朝", "IPAMincho,IPAPMincho"},
        {"ＭＳ ＵＩ Gothic", "IPAPGothic,IPAGothic"},
        {"MS UI Gothic", "IPAPGothic,IPAGothic"},
        {"MS PGothic", "IPAPGothic,IPAGothic"},
        {"MS Gothic", "IPAGothic,IPAPGothic"},
        {"MS Mincho", "IPAMincho,IPAPMincho"},
        {"MS PMincho", "IPAPMincho,IPAMincho"},
        // A fixed-pitch raster font with Japanese glyphs on a Japanese Windows.
        {"Terminal", "IPAGothic,Monospace"},
        {"FixedSys", "IPAGothic,Monospace"},
        {"MS Sans Serif", "IPAPGothic,Sans Serif"},
        {"System", "IPAPGothic,Sans Serif"},
    };
    // The Windows name is decoded as UTF-8 for its Japanese characters. The fallback list is
    // Latin-1 and is split on commas into the ordered list that Qt receives.
    for (const Substitute& s : substitutes)
        QFont::insertSubstitutions(QString::fromUtf8(s.windowsName),
                                   QString::fromLatin1(s.fonts).split(QLatin1Char(',')));
}
