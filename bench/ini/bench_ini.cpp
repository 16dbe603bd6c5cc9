// SPDX-License-Identifier: GPL-3.0-or-later
// Times building, saving, loading and reading a goods-base sized ini document
// (6000 sections of 5 keys) at half, full and double size. Build it in Release;
// the times per key should stay flat as the document grows.

#include "common/TmyIniFile.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Each document size goes through the same four steps in a fixed order: build fills a fresh
// document per run, save writes one filled document to bench.ini, load parses that file, and read
// looks up the keys in a loaded copy. Load and read depend on the file the save step leaves
// behind. A final count of the keys found ends the program with 1 if it differs from the number
// written.
constexpr int kRuns = 5;
const QStringList kKeys = {u"Наименование"_s, u"Тип шрифта"_s, u"Штрих-код"_s, u"Цена"_s,
                           u"Отдел/Услуга"_s};

QString sectionName(int item)
{
    return u"ТОВАР_#"_s + QString::number(item);
}

// The best of several runs, in milliseconds.
double bestOf(const std::function<void()>& work)
{
    // Larger than a real timing, so the first run replaces it.
    double best = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        // Other work on the machine can only add time, so the minimum is the steadiest figure.
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

void fill(TmyIniFile& ini, int sections)
{
    for (int item = 1; item <= sections; ++item) {
        const QString section = sectionName(item);
        ini.WriteString(section, kKeys[0], u"Товар номер "_s + QString::number(item));
        ini.WriteString(section, kKeys[1], u"Узкий"_s);
        // The sum needs 64 bits; item 1 gives the 13 digits 4600000000001.
        ini.WriteString(section, kKeys[2], QString::number(4600000000000LL + item));
        ini.WriteString(section, kKeys[3], QString::number(item) + u".50"_s);
        ini.WriteString(section, kKeys[4], QString::number(item % 16));
    }
}

} // namespace

int main()
{
    QTextStream out(stdout);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        out << "no temporary folder\n";
        return 1;
    }
    const QString fileName = dir.filePath(u"bench.ini"_s);

    out << "best of " << kRuns << " runs, ms (µs per key)\n";
    out << u"%1%2%3%4%5%6\n"_s.arg(u"sections"_s, 8)
               .arg(u"keys"_s, 8)
               .arg(u"build"_s, 15)
               .arg(u"save"_s, 15)
               .arg(u"load"_s, 15)
               .arg(u"read"_s, 15);
    for (int sections : {3000, 6000, 12000}) {
        const qsizetype keys = qsizetype(sections) * kKeys.size();
        const double build = bestOf([&] {
            TmyIniFile ini(dir.filePath(u"none.ini"_s));
            fill(ini, sections);
        });
        // Filled outside the timing. From the second size on, bench.ini still holds the previous
        // document, but its sections 1 to 3000 are among the 6000 written now, so ascending sizes
        // leave no stale extras.
        TmyIniFile document(fileName);
        fill(document, sections);
        const double save = bestOf([&] {
            if (!document.UpdateFile())
                out << document.ErrorString() << "\n";
        });
        const double load = bestOf([&] { TmyIniFile loaded(fileName); });
        const TmyIniFile loaded(fileName);
        qsizetype found = 0;
        const double read = bestOf([&] {
            // Restarted in each run; otherwise five runs would count every key five times.
            found = 0;
            for (int item = 1; item <= sections; ++item) {
                for (const QString& key : kKeys)
                    found += loaded.ValueExists(sectionName(item), key) ? 1 : 0;
            }
        });
        if (found != keys) {
            out << "lost keys: " << found << " of " << keys << "\n";
            return 1;
        }
        const auto cell = [&](double ms) {
            // Milliseconds become microseconds before the division: 30 ms over 30000 keys prints
            // as "30.0 (1.00)".
            return u"%1 (%2)"_s.arg(ms, 0, 'f', 1).arg(ms * 1000 / double(keys), 0, 'f', 2);
        };
        out << u"%1%2%3%4%5%6\n"_s.arg(sections, 8)
                   .arg(keys, 8)
                   .arg(cell(build), 15)
                   .arg(cell(save), 15)
                   .arg(cell(load), 15)
                   .arg(cell(read), 15);
    }
    return 0;
}
