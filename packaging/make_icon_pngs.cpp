// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's icon as PNG files of the usual sizes into the given
// folder, as SIZExSIZE/apps/kktprog.png, for the hicolor icon theme.
#include "app/AppIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon_pngs FOLDER\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString sizeFolder = QStringLiteral("%1x%1/apps").arg(size);
        if (!folder.mkpath(sizeFolder) ||
            !AppIconImage(size).save(folder.filePath(sizeFolder + QStringLiteral("/kktprog.png")))) {
            std::fprintf(stderr, "make_icon_pngs: cannot write size %d\n", size);
            return 1;
        }
    }
    return 0;
}
