# Writes a minimal office extension: makeOxt.py PATH IDENTIFIER VERSION
import sys
import zipfile

path, identifier, version = sys.argv[1:4]
with zipfile.ZipFile(path, "w") as oxt:
    oxt.writestr("META-INF/manifest.xml",
                 '<?xml version="1.0" encoding="UTF-8"?>\n'
                 '<manifest:manifest xmlns:manifest="http://openoffice.org/2001/manifest">\n'
                 '</manifest:manifest>\n')
    oxt.writestr("description.xml",
                 '<?xml version="1.0" encoding="UTF-8"?>\n'
                 '<description xmlns="http://openoffice.org/extensions/description/2006">\n'
                 '  <identifier value="%s"/>\n  <version value="%s"/>\n</description>\n'
                 % (identifier, version))
