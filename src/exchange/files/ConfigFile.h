// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/common/ExchangeResult.h"
#include "exchange/files/ConfigGrids.h"
#include "exchange/files/TConfig.h"

#include <QString>
#include <functional>

class TmyIniFile;

// The configuration file (*.conf): the GSM values and the whole Tarn parameter
// set in one ini file whose values stand between DEL markers. The grids and the
// file meet only through TConfig.
namespace ConfigFile {

// Copies the mirrored cells into the record: GSM rows 1 to 6, every data cell
// of sgOper, SGBase, sgKl and sgAgents, and columns 1 to 4 of sgUsl.
void GatherConfig(const ConfigGrids& grids, TConfig& config);
// Copies the record back into the same cells; nothing else changes. Cells whose
// text changes are marked as not yet in the register.
void ShowConfig(const TConfig& config, const ConfigGrids& grids);

// The parts of a configuration, in the order the file holds them.
enum class Part
{
    Gsm,
    Operators,
    Goods,
    Groups,
    Cliche,
    Agents
};
// Whether the keys of a record go into the file. The GSM values and the agent
// parameters are one record each (number 0); the other parts have one record
// per grid row, numbered from 0.
using RecordChoice = std::function<bool(Part part, int record)>;

// Writes the chosen records' keys into the file; everything else an existing
// file holds keeps its bytes. A missing file is made with those keys alone.
ExchangeResult UpdateConfigFile(const TConfig& config, const QString& fileName,
                                const RecordChoice& chosen);

// Writes every key into the file; other sections and keys of an existing file
// stay in their places. The file is replaced atomically. No message on success.
ExchangeResult WriteConfigFile(const TConfig& config, const QString& fileName);
// Reads every key with its default into the record (a missing file gives all
// defaults); agent entry 11 has no key and keeps its texts. A file that cannot
// be read leaves the record as it was.
ExchangeResult ReadConfigFile(const QString& fileName, TConfig& config);

// The same on a document already in memory.
void WriteDocument(const TConfig& config, TmyIniFile& document);
void ReadDocument(const TmyIniFile& document, TConfig& config);

// Key names of the GSM entries 0..5 and the agent entries 0..10; an empty text
// for any other index. Each key bears the label of the row after the one whose
// value it holds.
QString GsmKeyName(int index);
QString AgentValueKeyName(int index);
QString AgentFontKeyName(int index);

} // namespace ConfigFile
