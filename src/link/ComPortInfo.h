// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

// One entry of the port list as a person sees it: the COM name the settings keep,
// the device it leads to, and what the platform knows about that device.
struct ComPortInfo
{
    QString name;
    // The device the name leads to: the end of a ports/COMn link or a /dev path;
    // on Windows the name itself.
    QString device;
    QString description;
    QString manufacturer;
    std::optional<quint16> usbVendorId;
    std::optional<quint16> usbProductId;

    // "Prolific USB-Serial (USB 067b:2303)": what the platform knows, only the parts known.
    QString platformText() const;
    // "COM5 — /dev/ttyUSB0, Prolific USB-Serial (USB 067b:2303)": only the parts known.
    QString displayText() const;
};
