// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegisterState.h"

#include "common/OwnerOnlyFile.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

// The state file is text, one record a line:
//   kktsim-state 1
//   param <table> <row> <field> <attribute> <text: 48 hex digits>
//   item <number> <font> <name: 48 hex digits> <barcode> <price> <department>
// Numbers are decimal; only goods items that are not empty are written.

namespace {

const QByteArray kHeader = "kktsim-state 1";
// Exclusive limits that match the widths on the line, 6 bytes for the barcode and 5 for the price,
// so a loaded number fits its field in an answer.
constexpr quint64 kBarcodeLimit = quint64{1} << 48;
constexpr quint64 kPriceLimit = quint64{1} << 40;

QByteArray hexOf(const RegisterState::Text& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.data()), text.size()).toHex();
}

bool textFromHex(const QByteArray& hex, RegisterState::Text& text)
{
    // The length is checked first, so each mid call below yields two digits. On failure text may
    // be partly filled, and the caller has to discard it.
    if (hex.size() != 2 * RegisterState::TextLength)
        return false;
    for (int i = 0; i < RegisterState::TextLength; ++i) {
        bool ok = false;
        text[i] = static_cast<quint8>(hex.mid(2 * i, 2).toUInt(&ok, 16));
        if (!ok)
            return false;
    }
    return true;
}

// A decimal field below limit.
bool numberFrom(const QByteArray& field, quint64 limit, quint64& value)
{
    bool ok = false;
    // value is overwritten even when the field is refused, so it may be used only after a true
    // result.
    value = field.toULongLong(&ok);
    return ok && value < limit;
}

} // namespace

// Creates all the items at once in their empty form, so item works for each valid number before
// anything is loaded or written.
RegisterState::RegisterState() : m_goods(GoodsCount) {}

quint32 RegisterState::paramKey(quint8 table, quint8 row, quint8 field)
{
    // One byte for each part, so different addresses cannot collide: table 1, row 2, field 3 give
    // 0x010203, or 66051. The map therefore sorts by table, then row, then field, and save takes
    // the key apart with the same shifts.
    return (quint32{table} << 16) | (quint32{row} << 8) | field;
}

RegisterState::TextParam RegisterState::param(quint8 table, quint8 row, quint8 field) const
{
    const auto found = m_params.find(paramKey(table, row, field));
    // Uses find so that reading an unwritten parameter adds no entry, which save would otherwise
    // write out.
    return found == m_params.end() ? TextParam{0, {}} : found->second;
}

void RegisterState::setParam(quint8 table, quint8 row, quint8 field, const TextParam& value)
{
    m_params[paramKey(table, row, field)] = value;
}

const RegisterState::GoodsItem& RegisterState::item(int number) const
{
    // Item 1 is at index 0. at throws std::out_of_range for a number outside 1 to GoodsCount, so
    // callers check the number first, as goodsItem does.
    return m_goods.at(number - 1);
}

void RegisterState::setItem(int number, const GoodsItem& item)
{
    m_goods.at(number - 1) = item;
}

void RegisterState::clearGoods()
{
    // Text parameters are left as they are.
    std::fill(m_goods.begin(), m_goods.end(), GoodsItem{});
}

bool RegisterState::load(const QString& fileName, QString& error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    // trimmed lets the header pass with a carriage return at its end.
    if (lines.isEmpty() || lines.constFirst().trimmed() != kHeader) {
        error = u"not a kktsim state file"_s;
        return false;
    }

    // Records are gathered in local containers and moved into the members only after the last line
    // has passed, so a bad line leaves the present state whole. Items the file does not name stay
    // empty.
    std::map<quint32, TextParam> params;
    std::vector<GoodsItem> goods(GoodsCount);
    for (qsizetype lineIndex = 1; lineIndex < lines.size(); ++lineIndex) {
        // simplified joins runs of white space, so extra blanks do not shift the fields. A blank
        // line becomes a single empty field, which the last branch accepts; the newline that ends
        // a saved file leads to such a line.
        const QList<QByteArray> fields = lines[lineIndex].simplified().split(' ');
        const QByteArray& kind = fields.constFirst();
        quint64 n[5] = {};
        bool valid = false;
        if (kind == "param" && fields.size() == 6) {
            TextParam param;
            valid = numberFrom(fields[1], 256, n[0]) && numberFrom(fields[2], 256, n[1]) &&
                    numberFrom(fields[3], 256, n[2]) && numberFrom(fields[4], 256, n[3]) &&
                    textFromHex(fields[5], param.text);
            param.attribute = static_cast<quint8>(n[3]);
            // A second record for the same address replaces the first, and the same holds for
            // goods items below.
            if (valid) {
                params[paramKey(static_cast<quint8>(n[0]), static_cast<quint8>(n[1]),
                                static_cast<quint8>(n[2]))] = param;
            }
        } else if (kind == "item" && fields.size() == 7) {
            GoodsItem item;
            // The limit is exclusive, so GoodsCount + 1 lets 6000 through. Zero is refused
            // separately, because the index n[0] - 1 would wrap round.
            valid = numberFrom(fields[1], GoodsCount + 1, n[0]) && n[0] >= 1 &&
                    numberFrom(fields[2], 256, n[1]) && textFromHex(fields[3], item.name) &&
                    numberFrom(fields[4], kBarcodeLimit, item.barcode) &&
                    numberFrom(fields[5], kPriceLimit, item.price) &&
                    numberFrom(fields[6], 256, n[2]);
            item.font = static_cast<quint8>(n[1]);
            item.department = static_cast<quint8>(n[2]);
            if (valid)
                goods[n[0] - 1] = item;
        } else {
            valid = kind.isEmpty() && fields.size() == 1;
        }
        if (!valid) {
            error = u"line %1 is not a state record"_s.arg(lineIndex + 1);
            return false;
        }
    }
    m_params = std::move(params);
    m_goods = std::move(goods);
    return true;
}

bool RegisterState::save(const QString& fileName, QString& error) const
{
    QByteArray text = kHeader + '\n';
    for (const auto& [key, param] : m_params) {
        text += "param " + QByteArray::number(key >> 16) + ' ' +
                QByteArray::number((key >> 8) & 0xFF) + ' ' + QByteArray::number(key & 0xFF) + ' ' +
                QByteArray::number(param.attribute) + ' ' + hexOf(param.text) + '\n';
    }
    for (int number = 1; number <= GoodsCount; ++number) {
        const GoodsItem& goods = item(number);
        // Skipping is lossless, since load starts from the same default items. An item whose only
        // change is a font other than '0' is still written.
        if (goods == GoodsItem{})
            continue;
        text += "item " + QByteArray::number(number) + ' ' + QByteArray::number(goods.font) + ' ' +
                hexOf(goods.name) + ' ' + QByteArray::number(goods.barcode) + ' ' +
                QByteArray::number(goods.price) + ' ' + QByteArray::number(goods.department) + '\n';
    }

    QSaveFile file(fileName);
    // QSaveFile replaces the target only in commit. The conditions stop at the first failure, so
    // after a short write commit is not reached and the former file stays.
    if (!OwnerOnlyFile::OpenForWriting(file, false) || file.write(text) != text.size() ||
        !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}
