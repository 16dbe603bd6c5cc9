// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "params/KeyRule.h"

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// One parameter of the register's GSM/Wi-Fi module: its place in the register's
// GSM table, its row in the grid and the rule for typing into its value cell.
struct GsmParameter
{
    enum class Characters
    {
        Any,
        Digits,
        DigitsAndPoint
    };

    quint8 number;     // row byte of the text parameter command
    int gridRow;       // row of the grid that holds the value
    QStringView label; // the grid's row label
    QStringView messageName;
    bool convert;          // register character set on the line, upper-cased
    int pieces;            // 24-character fields the value spans
    Characters characters; // what may be typed
    int maxLength;         // the cell takes no typed character at this length
};

// The seven parameters in the order they are written and read.
const std::array<GsmParameter, 7>& GsmParameters();

// The parameter shown in a grid row, or nullptr for the heading row.
const GsmParameter* GsmParameterAtRow(int gridRow);

// Whether a typed character (u'\b' for Backspace) goes into the value cell of the
// grid row, given the length the cell holds now.
bool GsmKeyAccepted(int gridRow, qsizetype cellLength, QChar key);

// The rule a paste into the value cell of a number row (address, port, PIN) is
// held to, whole or not at all; nothing for the text rows.
std::optional<KeyRule> GsmNumberRule(int gridRow);
