// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/sheets/XmlPartReader.h"

#include "exchange/xls/CellTextLimit.h"

using namespace Qt::Literals::StringLiterals;

// Pulls XML tokens out of one package part, handing the XML reader another inflated piece when it
// runs short of input. ReadText loops over ReadNext and adds character tokens through AppendText.
// ReadNext returns false for the end and for failures alike, so ErrorString has to be asked
// afterwards which it was.
XmlPartReader::XmlPartReader(const ZipPackage& package, const QString& path, qint64 maxBytes)
    : m_path(path), m_part(package.OpenPart(path, maxBytes))
{
}

bool XmlPartReader::ReadNext()
{
    if (!m_part || m_atEnd)
        return false;
    for (;;) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::EndDocument) {
            m_atEnd = true;
            return false;
        }
        if (token == QXmlStreamReader::DTD) {
            m_declaresDocumentType = true;
            return false;
        }
        if (token != QXmlStreamReader::Invalid)
            return true;
        // Running out of input shows up as this error, and addData lets parsing resume from it;
        // other errors end the reading. If no piece comes, the error stays set for ErrorString.
        if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            return false;
        const QByteArray piece = m_part->ReadPiece();
        if (piece.isEmpty())
            return false;
        m_xml.addData(piece);
    }
}

QString XmlPartReader::ReadText()
{
    QString text;
    // The element's own start tag, already read, counts as 1. A nested start makes it 2 and its
    // end 1 again, so the loop stops at the outer end.
    int depth = 1;
    while (depth > 0 && ReadNext()) {
        if (m_xml.isStartElement())
            ++depth;
        else if (m_xml.isEndElement())
            --depth;
        else if (m_xml.isCharacters())
            AppendText(text);
    }
    return text;
}

void XmlPartReader::AppendText(QString& text) const
{
    // Signed, so that a full text gives no room rather than a huge count. With 1000 characters
    // held, at most 25 more are taken.
    const auto room = qsizetype(CellTextLimit::kReadCharacters) - text.size();
    if (room > 0)
        text += m_xml.text().first(std::min(room, m_xml.text().size()));
}

QString XmlPartReader::ErrorString() const
{
    if (!m_part)
        return u"в книге нет части %1"_s.arg(m_path);
    // The part's failure is asked before the XML error, because it also cuts off the input and
    // would otherwise be reported as markup that breaks off.
    switch (m_part->failure()) {
    case ZipPackage::Part::Failure::Damaged:
        return u"часть книги %1 повреждена"_s.arg(m_path);
    case ZipPackage::Part::Failure::TooLarge:
        return u"часть книги %1 слишком велика"_s.arg(m_path);
    case ZipPackage::Part::Failure::None:
        break;
    }
    if (m_declaresDocumentType)
        return u"часть книги %1 повреждена: в ней объявлен тип документа (DTD), какого в книгах "
               u"не бывает"_s.arg(m_path);
    if (m_xml.hasError())
        return u"часть книги %1 повреждена: %2 (строка %3)"_s.arg(
            m_path,
            m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError
                ? u"разметка XML обрывается"_s
                : u"разметка XML нарушена"_s,
            QString::number(m_xml.lineNumber()));
    return {};
}
