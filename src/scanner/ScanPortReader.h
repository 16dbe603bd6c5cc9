// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The scanner reader's side in the reader thread, chosen by platform: Unix
// ports report received bytes, Windows ports are read in short waits.
#ifdef Q_OS_WIN
#include "scanner/WinScanReader.h"
using ScanPortReader = WinScanReader;
#else
#include "scanner/ScanReader.h"
using ScanPortReader = ScanReader;
#endif
