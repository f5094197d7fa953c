#!/usr/bin/python3
"""Makes the exchange-file fixtures of this folder with programs other than ours.

Run from this folder with Debian's python (the packages are Debian's, not pip's):

    /usr/bin/python3 make_fixtures.py

Needs python3-xlwt (.xls) and python3-openpyxl (.xlsx). The two password-protected
workbooks need more, and are left as they are when it is missing:
- encrypted.xls: LibreOffice Calc with its Python bridge (libreoffice-calc-nogui,
  python3-uno), driven over a local pipe, saves ledger-xlwt.xls again with a password;
- encrypted.xlsx: LibreOffice 7.4 does not save OOXML with a password through its API, so
  ledger-openpyxl.xlsx is encrypted (ECMA-376 agile) by the npm package officecrypto-tool
  0.0.19 under node: `npm install officecrypto-tool@0.0.19` in a folder named by
  OFFICECRYPTO_DIR. (python3-msoffcrypto-tool decrypts both files with the password, which
  checks them.)
The files are committed; the tests never run this script.
"""

import codecs
import os
import shutil
import subprocess
import tempfile
import time
import zipfile

import openpyxl
import xlwt

HEADER = ["记账年", "月", "日", "收支类别", "项目", "金额", "收支方式", "经手人", "备注"]
# Chinese text, an apostrophe, a fraction, an integer, empty cells in the middle and at the end.
ENTRIES = [
    [2008, 3, 5, "支出", "食品", 12.5, "现金", None, "午饭"],
    [2008, 3, 6, "收入", "工资", 3000, "银行卡", "经手人1", "O'Neil 的工资"],
    [2009, 12, 31, "支出", None, 0.01, None, None, None],
]
PASSWORD = "bramblet"


def write_xls(path, sheets):
    """sheets: list of (name, rows); None cells stay blank."""
    book = xlwt.Workbook(encoding="utf-8")
    for name, rows in sheets:
        sheet = book.add_sheet(name)
        for r, row in enumerate(rows):
            if row is None:
                continue
            for c, value in enumerate(row):
                if value is not None:
                    sheet.write(r, c, value)
    book.save(path)


def write_xlsx(path, sheets):
    book = openpyxl.Workbook()
    book.remove(book.active)
    for name, rows in sheets:
        sheet = book.create_sheet(name)
        for r, row in enumerate(rows, start=1):
            if row is None:
                continue
            for c, value in enumerate(row, start=1):
                if value is not None:
                    sheet.cell(row=r, column=c, value=value)
    book.save(path)


def truncated_copy(source, target, fraction):
    with open(source, "rb") as f:
        data = f.read()
    with open(target, "wb") as f:
        f.write(data[: int(len(data) * fraction)])


HANDMADE_SHEET = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<x:sheetData>
<x:row r="1"><x:c r="A1" t="inlineStr"><x:is><x:t>名称</x:t></x:is></x:c><x:c r="B1" t="s"><x:v>0</x:v></x:c></x:row>
<x:row r="3"><x:c t="inlineStr"><x:is><x:r><x:t>甲</x:t></x:r><x:r><x:t xml:space="preserve"> 乙</x:t></x:r></x:is></x:c><x:c><x:v>-1.25</x:v></x:c></x:row>
<x:row r="4"><x:c r="B4" t="str"><x:f>A3&amp;"!"</x:f><x:v>甲 乙!</x:v></x:c><x:c r="D4" t="b"><x:v>1</x:v></x:c></x:row>
<x:row r="5"><x:c r="A5" t="s"><x:v>1</x:v></x:c><x:c r="AA5"><x:v>1E3</x:v></x:c></x:row>
<x:row r="6"><x:c r="A6" t="s"/></x:row>
</x:sheetData>
</x:worksheet>
"""

HANDMADE_STRINGS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">
<si><r><t>金</t></r><r><t>额</t></r><rPh sb="0" eb="1"><t>jin</t></rPh></si>
<si><t>第一行_x000D__x000A_第二行 &amp; &lt;b&gt; _x005F_x</t></si>
</sst>
"""


def write_handmade_xlsx(path):
    """A workbook in the shapes other writers use: prefixed elements, inline and rich-text
    strings, a formula's text result, a boolean, cells without references, escaped line
    breaks, an absolute relationship target and a second sheet that is not wanted."""
    parts = {
        "[Content_Types].xml": """<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
</Types>""",
        "_rels/.rels": """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>""",
        "xl/workbook.xml": """<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="其他" sheetId="1" r:id="rId2"/><sheet name="SHEET1" sheetId="2" r:id="rId1"/></sheets>
</workbook>""",
        "xl/_rels/workbook.xml.rels": """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/data.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/../worksheets/other.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/>
</Relationships>""",
        "xl/worksheets/data.xml": HANDMADE_SHEET,
        "xl/worksheets/other.xml": """<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1"><v>99</v></c></row></sheetData></worksheet>""",
        "xl/strings.xml": HANDMADE_STRINGS,
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            z.writestr(name, text.encode("utf-8"))


def protect_with_libreoffice(sources):
    """Saves each (source, target, filter) again with PASSWORD through LibreOffice Calc."""
    soffice = shutil.which("soffice")
    if not soffice:
        print("LibreOffice not found: encrypted fixtures left as they are")
        return
    import uno
    from com.sun.star.beans import PropertyValue

    def prop(name, value):
        p = PropertyValue()
        p.Name, p.Value = name, value
        return p

    # soffice.bin itself, so that it can be waited for and stopped; a new profile first
    # initialises itself and exits.
    office_bin = os.path.realpath(soffice) + ".bin"
    profile = tempfile.mkdtemp()
    profile_url = "-env:UserInstallation=file://" + profile
    subprocess.run([office_bin, "--headless", "--terminate_after_init", profile_url])
    pipe = "bramblet_fixtures_%d" % os.getpid()
    office = subprocess.Popen([office_bin, "--headless", "--norestore", "--nologo", profile_url,
                               "--accept=pipe,name=%s;urp;" % pipe])
    try:
        resolver = uno.getComponentContext().ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", uno.getComponentContext())
        context = None
        for _ in range(600):
            try:
                context = resolver.resolve(
                    "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except Exception:
                time.sleep(0.5)
        if context is None:
            raise RuntimeError("LibreOffice did not answer on its pipe")
        desktop = context.ServiceManager.createInstanceWithContext(
            "com.sun.star.frame.Desktop", context)
        for source, target, filter_name in sources:
            doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(source)),
                                               "_blank", 0, (prop("Hidden", True), prop("ReadOnly", True)))
            doc.storeToURL(uno.systemPathToFileUrl(os.path.abspath(target)),
                           (prop("FilterName", filter_name), prop("Password", PASSWORD)))
            doc.close(True)
        try:
            desktop.terminate()
        except Exception:
            pass  # the bridge closes as the office ends
    finally:
        try:
            office.wait(timeout=60)
        except subprocess.TimeoutExpired:
            office.kill()
        shutil.rmtree(profile, ignore_errors=True)


ENCRYPT_JS = """
const officeCrypto = require('officecrypto-tool');
const fs = require('fs');
Promise.resolve(officeCrypto.encrypt(fs.readFileSync(process.argv[1]), {password: process.argv[3]}))
    .then((out) => fs.writeFileSync(process.argv[2], out));
"""


def encrypt_xlsx_with_node(source, target):
    folder = os.environ.get("OFFICECRYPTO_DIR")
    if not folder or not shutil.which("node"):
        print("OFFICECRYPTO_DIR or node missing: %s left as it is" % target)
        return
    env = dict(os.environ, NODE_PATH=os.path.join(folder, "node_modules"))
    subprocess.run(["node", "-e", ENCRYPT_JS, os.path.abspath(source), os.path.abspath(target), PASSWORD],
                   env=env, check=True)


def main():
    rows = [HEADER] + ENTRIES
    # The data sheet is first but not named Sheet1 in the .xls, second and named Sheet1 in
    # the .xlsx; a blank row stands before the last entry of the .xlsx.
    write_xls("ledger-xlwt.xls", [("账目", rows), ("其他", [["不是这张表"]])])
    write_xlsx("ledger-openpyxl.xlsx",
               [("说明", [["不是这张表"]]), ("Sheet1", rows[:3] + [None] + rows[3:])])
    write_xls("empty-sheet.xls", [("Sheet1", [])])
    write_xlsx("empty-sheet.xlsx", [("Sheet1", [])])
    write_handmade_xlsx("handmade.xlsx")

    # A ledger sheet without the amount column, and one with a text where an amount goes.
    write_xlsx("missing-column.xlsx",
               [("Sheet1", [[h for h in HEADER if h != "金额"]] +
                 [[v for i, v in enumerate(e) if i != 5] for e in ENTRIES])])
    bad_amount = [list(e) for e in ENTRIES]
    bad_amount[1][5] = "三千"
    write_xlsx("text-amount.xlsx", [("Sheet1", [HEADER] + bad_amount)])

    # Text files: the stored GBK form with CR LF, and UTF-8 with its mark and LF only.
    def text_line(entry):
        return "".join(("" if v is None else str(v)) + ";" for v in entry)
    lines = [text_line(HEADER)] + [text_line(e) for e in ENTRIES]
    with open("ledger-gbk.txt", "wb") as f:
        f.write(codecs.encode("\r\n".join(lines), "gbk"))
    with open("ledger-utf8-bom.txt", "wb") as f:
        f.write(codecs.encode("\n".join(lines) + "\n", "utf-8-sig"))

    # Files that are not what their names say, and damaged ones.
    with open("renamed-csv.xls", "wb") as f:
        f.write(codecs.encode("记账年,月,日\r\n2008,3,5\r\n", "gbk"))
    with zipfile.ZipFile("document.xlsx", "w") as z:
        z.writestr("readme.txt", "not a workbook")
    with open("picture.xls", "wb") as f:
        f.write(bytes.fromhex("89504e470d0a1a0a0000000d49484452") + bytes(range(256)))
    truncated_copy("ledger-xlwt.xls", "corrupt.xls", 0.6)
    truncated_copy("ledger-openpyxl.xlsx", "corrupt.xlsx", 0.6)

    protect_with_libreoffice([("ledger-xlwt.xls", "encrypted.xls", "MS Excel 97")])
    encrypt_xlsx_with_node("ledger-openpyxl.xlsx", "encrypted.xlsx")


if __name__ == "__main__":
    main()
