// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/files/ConfigFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The sections of a configuration that travel to and from the register, in the
// order the transfers always take them: the frames' order.
namespace ConfigSection {

// The parts of a configuration file, in the order the file holds them, which
// is also the frames' order.
using Section = ConfigFile::Part;
using enum ConfigFile::Part;

// The name on the command line and in reports: "gsm", "operators", ...
QString name(Section section);
QList<Section> allSections();
// A comma-separated list in any order to the sections in transfer order;
// nothing when a name is unknown (badName tells which) or the list is empty.
std::optional<QList<Section>> parseList(const QString& list, QString& badName);

} // namespace ConfigSection

using ConfigSections = QList<ConfigSection::Section>;
