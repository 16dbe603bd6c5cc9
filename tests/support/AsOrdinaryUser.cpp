// SPDX-License-Identifier: GPL-3.0-or-later
#include "AsOrdinaryUser.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdlib>
#include <unistd.h>
#include <vector>

// Replaces the running test process, when it is root, with the same program and arguments under an
// unprivileged user.
void RunAgainAsOrdinaryUser(int argc, char* argv[])
{
    // The variable set below survives execvp() and stops a second attempt; the trial run of
    // setpriv comes last, so only a first pass as root starts it.
    if (geteuid() != 0 || !qgetenv("KKT_TEST_AS_NOBODY").isEmpty() ||
        std::system("setpriv --reuid=65534 --regid=65534 --clear-groups -- true 2>/dev/null") != 0)
        return;
    qputenv("KKT_TEST_AS_NOBODY", "1");
    char self[4096] = {};
    // readlink() adds no terminator; the zeroed buffer and the byte held back supply it.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return;
    std::vector<char*> arguments{const_cast<char*>("setpriv"),
                                 const_cast<char*>("--reuid=65534"),
                                 const_cast<char*>("--regid=65534"),
                                 const_cast<char*>("--clear-groups"),
                                 const_cast<char*>("--"),
                                 self};
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    execvp("setpriv", arguments.data());
    // Without a working setpriv the tests skip with their reason.
}

bool RunsAsRoot()
{
    return geteuid() == 0;
}
