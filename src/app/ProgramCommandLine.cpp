// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgramCommandLine.h"

using namespace Qt::Literals::StringLiterals;

namespace ProgramCommandLine {

std::optional<QString> Answer(const QStringList& arguments)
{
    // Each argument is compared whole and at any position, so "--help=all" does not match. Help is
    // tested first: with both "--version" and "-h" given, the help text is the answer.
    if (arguments.contains(u"--help"_s) || arguments.contains(u"-h"_s))
        return HelpText();
    if (arguments.contains(u"--version"_s))
        return VersionText();
    // No value, unlike an empty string, tells the caller that there is nothing to print.
    return std::nullopt;
}

// The options listed in the text are typed by hand and must be kept in step with the strings that
// Answer compares.
QString HelpText()
{
    // In a raw string line breaks and indents are printed as they stand here. The text starts
    // right after the bracket, so no blank line comes first, and it ends with a line break.
    return uR"(Usage: kktprog [-h | --help | --version]

Opens the configurator of a fiscal cash register (KKT): it prepares the GSM/Wi-Fi
module parameters and the Tarn parameter set (operators, a goods base of 6000
items, groups, cliche lines, agent parameters), writes them to the register over
a serial line and reads them back. The goods base is saved to and loaded from
*.dbtarn files, exchanged with 1C (*.1cdb), imported from workbooks (*.xls,
*.xlsx, *.ods, *.csv) and exported to *.xlsx and *.csv; the whole configuration
is saved to and loaded from *.conf files. A serial barcode scanner can type
barcodes into the goods base.

Options:
  -h, --help     show this help and exit
  --version      print the version and the licence and exit

Files:
  ProgSett.ini   the connection settings, and Scan.cfg, the scanner's: beside
                 kktprog when its folder is writable, otherwise in
                 ~/.config/kktprog/ (a file beside kktprog is copied there first)
  kktprog.log    the exchange log, kept while "Журнал обмена" in "Настройки" is
                 on: beside kktprog when its folder is writable, otherwise in
                 ~/.local/share/kktprog/
  ports/COMn     a link that gives a serial device a COM name: in
                 <program folder>/ports when that folder is writable, else in
                 ~/.config/kktprog/ports, then in /etc/kktprog/ports

Exit status: 0 when the window was closed, 1 when the settings file could not be
read or created.
)"_s;
}

QString VersionText()
{
    // The version replaces %1, so another % followed by a digit in this text would be taken as a
    // place marker too. KKT_VERSION_TEXT has to be a string literal, because QStringLiteral turns
    // it into UTF-16 at compile time.
    return uR"(kktprog %1
Licence: GPL-3.0-or-later (GNU General Public License, version 3 or later).
This is free software: you may change and redistribute it under that licence.
There is NO WARRANTY, to the extent permitted by law.
)"_s.arg(QStringLiteral(KKT_VERSION_TEXT));
}

} // namespace ProgramCommandLine
