// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <array>
#include <map>
#include <vector>

// What the emulated register remembers: text parameters by table, row and field,
// and the goods base. Numbers are kept at their width on the line: the barcode in
// 48 bits, the price in 40 bits.
class RegisterState final
{
public:
    static constexpr int GoodsCount = 6000;
    static constexpr int TextLength = 24;
    using Text = std::array<quint8, TextLength>;

    struct TextParam
    {
        quint8 attribute = 0;
        Text text{};
        bool operator==(const TextParam&) const = default;
    };

    struct GoodsItem
    {
        quint8 font = '0';
        Text name{};
        quint64 barcode = 0;
        quint64 price = 0;
        quint8 department = 0;
        bool operator==(const GoodsItem&) const = default;
    };

    RegisterState();

    // A parameter never written reads as zeros.
    TextParam param(quint8 table, quint8 row, quint8 field) const;
    void setParam(quint8 table, quint8 row, quint8 field, const TextParam& value);

    // number: 1 .. GoodsCount.
    const GoodsItem& item(int number) const;
    void setItem(int number, const GoodsItem& item);
    void clearGoods();

    // Replaces the state with the file's; false with a reason when the file cannot
    // be read or is not a state file (the state is then unchanged).
    bool load(const QString& fileName, QString& error);
    // Writes the whole state atomically.
    bool save(const QString& fileName, QString& error) const;

private:
    static quint32 paramKey(quint8 table, quint8 row, quint8 field);

    std::map<quint32, TextParam> m_params;
    std::vector<GoodsItem> m_goods;
};
