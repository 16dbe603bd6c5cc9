// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "params/GoodsSchema.h"

#include <QString>
#include <array>
#include <vector>

// The records of texts that mirror the grid cells for the configuration file.
// Record n, text k stands for row n + 1, column k + 1 of its grid.
using TConfig_Oper = std::array<QString, 8>;            // sgOper
using TConfig_PredmRasch = std::array<QString, 5>;      // SGBase
using TConfig_RpiznPredmRasch = std::array<QString, 4>; // sgUsl
using TConfig_Klishe = std::array<QString, 2>;          // sgKl
using TConfig_Agent = std::array<QString, 2>;           // sgAgents

struct TConfig_Tarn final
{
    static constexpr int kOperatorCount = 6;
    static constexpr int kGoodsCount = GoodsSchema::kItemCount;
    static constexpr int kGroupCount = 8;
    static constexpr int kKlisheCount = 21;
    static constexpr int kAgentCount = 12;

    std::array<TConfig_Oper, kOperatorCount> Oper;
    // On the heap: 30,000 texts.
    std::vector<TConfig_PredmRasch> PredmRasch = std::vector<TConfig_PredmRasch>(kGoodsCount);
    std::array<TConfig_RpiznPredmRasch, kGroupCount> RpiznPredmRasch;
    std::array<TConfig_Klishe, kKlisheCount> Klishe;
    std::array<TConfig_Agent, kAgentCount> Agent;

    bool operator==(const TConfig_Tarn&) const = default;
};

// The scanner chosen in the scanner settings; the configuration file does not
// carry it.
struct TScanner final
{
    bool ModelChosen = false;
    QString PortName;
    QString Speed; // decimal text
    bool PortChosen = false;

    bool operator==(const TScanner&) const = default;
};

// The main window's configuration record: values of GSM rows 1 to 6, the Tarn
// parameter set and the scanner. It starts empty and keeps its texts between
// commands, so an entry that a load does not read keeps the last saved value.
struct TConfig final
{
    static constexpr int kGsmCount = 6;

    std::array<QString, kGsmCount> Gsm;
    TConfig_Tarn Tarn;
    TScanner Scanner;

    bool operator==(const TConfig&) const = default;
};
