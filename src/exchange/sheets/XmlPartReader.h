// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/sheets/ZipPackage.h"

#include <QString>
#include <QXmlStreamReader>
#include <memory>

// Streams one XML part of a ZIP package through QXmlStreamReader, inflating
// the part piece by piece as the reader needs more of it. A part with a
// document type declaration is refused: workbooks never carry one, and its
// entities could stand for any amount of text.
class XmlPartReader final
{
public:
    XmlPartReader(const ZipPackage& package, const QString& path, qint64 maxBytes);

    bool Found() const { return m_part != nullptr; }

    // The next token; false at the end of the document and on any failure.
    bool ReadNext();
    // Reads to the end of the current element; its text, that of the elements
    // inside it too, cut after the characters a cell's text keeps.
    QString ReadText();
    // Appends the current text to text, as far as a cell's text is kept.
    void AppendText(QString& text) const;

    const QXmlStreamReader& Xml() const { return m_xml; }
    bool IsStart(QStringView name) const
    {
        return m_xml.isStartElement() && m_xml.name() == name;
    }
    bool IsEnd(QStringView name) const { return m_xml.isEndElement() && m_xml.name() == name; }
    QStringView Attribute(QStringView qualifiedName) const
    {
        return m_xml.attributes().value(qualifiedName.toString());
    }
    QStringView Attribute(QStringView namespaceUri, QStringView name) const
    {
        return m_xml.attributes().value(namespaceUri.toString(), name.toString());
    }

    // Why reading stopped before the end, in the user's words; empty when
    // it did not.
    QString ErrorString() const;

private:
    QString m_path;
    std::unique_ptr<ZipPackage::Part> m_part;
    QXmlStreamReader m_xml;
    bool m_atEnd = false;
    bool m_declaresDocumentType = false;
};
