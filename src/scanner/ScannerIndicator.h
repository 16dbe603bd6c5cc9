// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The scanner indicator under the goods grid: the round shape Shape1 and its label
// Label14. White: a scanner is set but not reading; lime green: reading; red: its
// port did not open or went away.
struct ScannerIndicator
{
    enum class Colour
    {
        White,
        LimeGreen,
        Red
    };

    bool ShapeVisible = true;
    bool LabelVisible = true;
    Colour ShapeColour = Colour::White;

    friend bool operator==(const ScannerIndicator&, const ScannerIndicator&) = default;
};
