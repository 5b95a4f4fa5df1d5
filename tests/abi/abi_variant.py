"""Writes a variant of an ABI file as abidw writes it, for checking check_abi.sh:
  abi_variant.py IN OUT without-function|without-function-new-soname
The variant lacks one function of the namespace (as a library that removed it, or the
baseline of one that added it); the second kind also has the SONAME's number raised
by one."""
import re
import sys

source, target, kind = sys.argv[1:4]
lines = open(source).read().split('\n')

# A function of the namespace itself (not a member): _ZN6tobrix<length><name>E...
symbol = next(i for i, l in enumerate(lines)
              if re.search(r"<elf-symbol name='_ZN6tobrix\d+[A-Za-z_]+E.*type='func-type'", l))
mangled = re.search(r"name='([^']+)'", lines[symbol]).group(1)
start = next(i for i, l in enumerate(lines)
             if '<function-decl ' in l and "mangled-name='%s'" % mangled in l)
end = start
if not lines[start].rstrip().endswith('/>'):
    while '</function-decl>' not in lines[end]:
        end += 1
del lines[start:end + 1]
del lines[symbol]
if kind == 'without-function-new-soname':
    lines[0] = re.sub(r"soname='libtobrix\.so\.(\d+)'",
                      lambda m: "soname='libtobrix.so.%d'" % (int(m.group(1)) + 1), lines[0])
open(target, 'w').write('\n'.join(lines))
