#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# What a screen reader finds in kktprog through AT-SPI, the Linux accessibility
# bus: runs kktprog under Xvfb in its own D-Bus session with Qt's accessibility
# on, lists the range boxes, the item-number box, the grids and the scanner
# indicator by name, then works the menu as a user of a screen reader would
# ("Связь с ККТ" → "Применить", "Параметры Tarn", the goods tab) and prints the
# indicator's description as its state changes, and the controls of both
# settings dialogs. Fails when a control the keyboard reaches or a grid has no
# name.
#
# Needs xvfb, dbus (dbus-run-session), at-spi2-core and python3-pyatspi; none of
# them is needed to build or test kktprog.
#
#   scripts/atspi-names.sh BUILD_DIR
set -eu
build=${1:?build directory}

if [ -z "${KKT_ATSPI_SESSION:-}" ]; then
    KKT_ATSPI_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/bin/kktprog" "$work/"
# A port to choose (any device will do: nothing is sent) and a scanner set on a
# port that is not there, so the indicator turns red on the goods tab.
mkdir "$work/ports"
ln -s /dev/null "$work/ports/COM5"
printf '[COM_PORT]\r\nName=\177COM5\177\r\n' >"$work/ProgSett.ini"
printf '[CURRENT]\r\nModelName=Optic X-9300 (RS-232)\r\nComPort=COM98\r\nSpeedPort=9600\r\n' \
    >"$work/Scan.cfg"

display=:$((($$ % 300) + 400))
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
DISPLAY=$display QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$work/kktprog" >"$work/kktprog.log" 2>&1 &
program=$!

status=0
/usr/bin/python3 - <<'PYTHON' || status=$?
import sys, threading, time
import pyatspi

def find_app():
    deadline = time.time() + 30
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "kktprog":
                return app
        time.sleep(0.5)
    sys.exit("kktprog did not appear on the accessibility bus")

GRIDS = ("table", "tree table", "list", "tree")

def walk(node):
    """Every accessible below node; grids are not entered (their cells are many)."""
    for child in node:
        if child is None:
            continue
        yield child
        if child.getRoleName() not in GRIDS:
            yield from walk(child)

def find(node, role, name, timeout=10):
    deadline = time.time() + timeout
    while time.time() < deadline:
        for each in walk(node):
            if each.getRoleName() == role and each.name == name:
                return each
        time.sleep(0.3)
    sys.exit(f"no {role} named {name!r}")

def showing(node):
    return "showing" if node.getState().contains(pyatspi.STATE_SHOWING) else "hidden"

def press(node):
    """Runs the first action. A modal dialog it opens holds back the answer until
    it closes, so the answer is not awaited."""
    def run():
        try:
            node.queryAction().doAction(0)
        except Exception:
            pass
    threading.Thread(target=run, daemon=True).start()
    time.sleep(1)

def label(node):
    """What the node is called: its name, and the label it is labelled by."""
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return f"{node.name!r} labelled {relation.getTarget(0).name!r}"
    return repr(node.name)

def audit(app, title):
    """Lists the named boxes and grids and counts what a keyboard reaches unnamed."""
    print(f"== {title} ==")
    nameless = 0
    for node in walk(app):
        role = node.getRoleName()
        focusable = node.getState().contains(pyatspi.STATE_FOCUSABLE)
        if (focusable or role in GRIDS) and not node.name.strip():
            nameless += 1
            print(f"NAMELESS {role}")
        if role == "text" and node.name.strip() and node.name != "Пояснения к параметрам":
            print(f"text box    {label(node)} ({showing(node)})")
        elif role in GRIDS:
            print(f"grid        {node.name!r} ({showing(node)})")
    return nameless

app = find_app()
# The frames are made when first chosen, so each is looked at once it is shown.
nameless = audit(app, "at start-up")
press(find(app, "menu item", "Связь с ККТ"))
dialog = find(app, "dialog", "Настройки связи с ККТ")
print("== the connection settings dialog ==")
for node in walk(dialog):
    if node.getRoleName() in ("combo box", "text", "list", "push button"):
        print(f"{node.getRoleName():12s}{label(node)}")
press(find(dialog, "push button", "Применить"))
press(find(app, "menu item", "Параметры GSM"))
nameless += audit(app, "the GSM/Wi-Fi frame shown")
press(find(app, "menu item", "Параметры Tarn"))
nameless += audit(app, "the parameter-set frame shown")
indicator = find(app, "filler", "Сканер штрих-кода")
print(f"indicator   {indicator.name!r}: {indicator.description!r}")
press(find(app, "page tab", "Предмет расчета"))
print("== the goods tab shown ==")
for node in walk(app):
    if node.getRoleName() == "text" and showing(node) == "showing":
        print(f"text box    {label(node)}")
print(f"indicator   {indicator.name!r}: {indicator.description!r}")
press(find(app, "page tab", "Операторы"))
print("== back on the operators tab ==")
print(f"indicator   {indicator.name!r}: {indicator.description!r}")
press(find(app, "menu item", "Сканер штрих-кода"))
dialog = find(app, "dialog", "Настройки сканера штрих-кода")
print("== the scanner settings dialog ==")
for node in walk(dialog):
    if node.getRoleName() in ("combo box", "list", "push button"):
        print(f"{node.getRoleName():12s}{label(node)}")
press(find(dialog, "push button", "Отмена"))
sys.exit(1 if nameless else 0)
PYTHON

kill "$program" "$xvfb" 2>/dev/null || true
wait "$program" "$xvfb" 2>/dev/null || true
exit "$status"
