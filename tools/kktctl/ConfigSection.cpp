// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConfigSection.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace ConfigSection {

// Maps configuration sections to their command-line names and back. name() is the single source of
// the spelling: parseList() compares each word with it for the entries of allSections(), so a new
// section must be added to both.
QString name(Section section)
{
    switch (section) {
    case Gsm:
        return u"gsm"_s;
    case Operators:
        return u"operators"_s;
    case Goods:
        return u"goods"_s;
    case Groups:
        return u"groups"_s;
    case Cliche:
        return u"cliche"_s;
    case Agents:
        return u"agents"_s;
    }
    return QString();
}

QList<Section> allSections()
{
    return {Gsm, Operators, Goods, Groups, Cliche, Agents};
}

std::optional<QList<Section>> parseList(const QString& list, QString& badName)
{
    QList<Section> sections;
    for (const QString& word : list.split(u',')) {
        const QString wanted = word.trimmed();
        const QList<Section> all = allSections();
        const auto found = std::find_if(all.begin(), all.end(),
                                        [&](Section section) { return name(section) == wanted; });
        // Case counts: "GSM" is refused, while "gsm" with spaces round it is not.
        if (found == all.end()) {
            badName = wanted;
            return std::nullopt;
        }
        if (!sections.contains(*found))
            sections.append(*found);
    }
    // "goods,gsm,goods" is [Goods, Gsm] by now and becomes [Gsm, Goods].
    std::sort(sections.begin(), sections.end());
    return sections;
}

} // namespace ConfigSection
