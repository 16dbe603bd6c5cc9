// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QImage>

// The program's icon: a cash register printing a receipt, with the waves of its
// GSM module (packaging/kktprog.svg is the same picture).
QImage AppIconImage(int size);
QIcon AppIcon();
