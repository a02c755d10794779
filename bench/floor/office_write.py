# The floor of bench_write_office: the least a program can do to write one cell through the
# office, in Python-UNO. It starts a headless office on a fresh profile, creates the workbook
# (or opens the given one), writes the text into B2, stores .xlsx, calls terminate() and waits
# for the office to exit.
#   python3 office_write.py OUT.xlsx [IN.xlsx]
import os
import shutil
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def main():
    out = os.path.abspath(sys.argv[1])
    source = uno.systemPathToFileUrl(os.path.abspath(sys.argv[2])) if len(sys.argv) > 2 \
        else "private:factory/scalc"
    run = tempfile.mkdtemp(prefix="nlw-bench-floor-")
    pipe = "nlw_bench_floor_%d" % os.getpid()
    office = subprocess.Popen(
        ["soffice", "-env:UserInstallation=" + uno.systemPathToFileUrl(run + "/profile"),
         "--headless", "--invisible", "--norestore", "--nologo", "--nodefault", "--nolockcheck",
         "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=dict(os.environ, TMPDIR=run))
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", local)
        for _ in range(900):
            try:
                context = resolver.resolve(
                    "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except NoConnectException:
                time.sleep(0.1)
        else:
            return 1
        desktop = context.ServiceManager.createInstanceWithContext(
            "com.sun.star.frame.Desktop", context)
        book = desktop.loadComponentFromURL(source, "_blank", 0, (prop("Hidden", True),))
        book.Sheets.getByIndex(0).getCellByPosition(1, 1).setString("hello")
        book.storeToURL(uno.systemPathToFileUrl(out),
                        (prop("FilterName", "Calc MS Excel 2007 XML"),))
        book.close(True)
        try:
            desktop.terminate()
        except Exception:
            pass  # the bridge goes while terminate() returns
        office.wait(timeout=60)
        return 0
    finally:
        if office.poll() is None:
            office.kill()
            office.wait()
        shutil.rmtree(run, ignore_errors=True)


sys.exit(main())
