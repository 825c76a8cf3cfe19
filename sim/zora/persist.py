"""Values of the persistent text format: how each type is written and read back.

Scalars are "<name=value>", section rows "i[n]=value", structures "{tag=value,...}",
strings in double quotes with a line feed carried as the byte 0x8A."""

from .vartable import STRUCTS, ENUMS

INT_RANGES = {
    'bool': (None, None),
    'i8': (-128, 127),
    'i16': (-32767, 32767),
    'int': (-(1 << 31), (1 << 31) - 1),
    'u8': (0, 255),
    'u16': (0, 0xFFFF),
    'ul': (0, 0xFFFFFFFF),
    'ull': (0, (1 << 64) - 1),
}
UNSIGNED = {'u8', 'u16', 'ul', 'ull'}


class ConversionError(ValueError):
    pass


# ---------------------------------------------------------------- writing

def quote_string(text):
    return '"' + text.replace('\r', '').replace('\n', '\x8a') + '"'


def format_value(vtype, value, in_struct=False):
    if isinstance(vtype, tuple):
        if vtype[0] == 'str':
            return quote_string(value)
        if vtype[0] == 'arr':
            _, etype, count = vtype
            return '{' + ','.join('i[%d]=%s' % (k, format_value(etype, value[k], True))
                                  for k in range(count)) + '}'
        raise ValueError(vtype)
    if vtype == 'bool':
        return '1' if value else '0'
    if vtype == 'u16':
        return ('0x%X' if in_struct else '0x%04X') % value
    if vtype in INT_RANGES:
        return '%d' % value
    if vtype == 'char':
        return "'\\0'" if value == 0 else "'%s'" % chr(value)
    if vtype in ENUMS:
        return ENUMS[vtype][value]
    if vtype in STRUCTS:
        return '{' + ','.join('%s=%s' % (tag, format_value(ftype, value[tag], True))
                              for tag, ftype, _bits in STRUCTS[vtype]) + '}'
    if vtype == 'macro_storage_t':
        return format_macro(value)
    if vtype == 'opaque':
        return '{}'
    raise ValueError(vtype)


def format_macro(lines):
    """A macro is a list of (command number, data text)."""
    if not lines:
        return '{}'
    return '{' + ','.join('i[%d]={cmd=0x%X,data=%s}' % (k, cmd, quote_string(data))
                          for k, (cmd, data) in enumerate(lines)) + '}'


# ---------------------------------------------------------------- reading

def parse_c_int(text, unsigned=False):
    """C strtol/strtoul with base 0; the whole text must be used."""
    s = text.lstrip(' \t')
    neg = False
    if s[:1] in ('+', '-'):
        neg = s[0] == '-'
        s = s[1:]
    if s[:2].lower() == '0x' and len(s) > 2:
        base, digits = 16, s[2:]
    elif s[:1] == '0' and len(s) > 1:
        base, digits = 8, s[1:]
    else:
        base, digits = 10, s
    if not digits:
        raise ConversionError(text)
    try:
        n = int(digits, base)
    except ValueError:
        raise ConversionError(text)
    if not all(c in '0123456789abcdefABCDEF'[:base if base <= 10 else 22] for c in digits):
        raise ConversionError(text)
    if neg:
        if unsigned:
            raise ConversionError(text)
        n = -n
    return n


def parse_value(vtype, text):
    """Converts a value text; raises ConversionError when the text does not fit the type."""
    if isinstance(vtype, tuple):
        if vtype[0] == 'str':
            if len(text) < 2 or text[0] != '"' or text[-1] != '"':
                raise ConversionError(text)
            inner = text[1:-1]
            if len(inner) > vtype[1] - 1:
                raise ConversionError(text)
            return inner.replace('\x8a', '\n')
        if vtype[0] == 'arr':
            _, etype, count = vtype
            result = [default_value(etype) for _ in range(count)]
            for pos, (tag, val) in enumerate(StructParser(text)):
                if pos < count and tag == 'i[%d]' % pos:
                    try:
                        result[pos] = parse_value(etype, val)
                    except ConversionError:
                        pass
            return result
        raise ConversionError(text)
    if vtype in INT_RANGES:
        n = parse_c_int(text, vtype in UNSIGNED)
        if vtype == 'bool':
            return n != 0
        lo, hi = INT_RANGES[vtype]
        if not lo <= n <= hi:
            raise ConversionError(text)
        return n
    if vtype == 'char':
        if text[:4] == "'\\0'":
            return 0
        if len(text) >= 3 and text[0] == "'" and text[2] == "'":
            return ord(text[1]) & 0xFF
        raise ConversionError(text)
    if vtype == 'vox_response':
        if text in ENUMS[vtype]:
            return ENUMS[vtype].index(text)
        return parse_c_int(text)
    if vtype in ENUMS:
        if text in ENUMS[vtype]:
            return ENUMS[vtype].index(text)
        raise ConversionError(text)
    if vtype in STRUCTS:
        raise ConversionError('structures are read with parse_struct_into')
    if vtype == 'macro_storage_t':
        return parse_macro(text)
    if vtype == 'opaque':
        raise ConversionError(text)
    raise ConversionError(text)


def parse_struct_into(vtype, text, target):
    """Reads the fields of a structure value into the dict target; unknown or bad fields are skipped."""
    if not text.startswith('{') or len(text) >= 4096:
        return False
    layout = {tag: (ftype, bits) for tag, ftype, bits in STRUCTS[vtype]}
    for tag, val in StructParser(text):
        if tag not in layout:
            continue
        ftype, bits = layout[tag]
        try:
            v = parse_value(ftype, val)
        except ConversionError:
            continue
        if bits is not None and not isinstance(v, bool):
            v &= (1 << bits) - 1
        target[tag] = v
    return True


def parse_macro(text):
    lines = []
    if not text.startswith('{'):
        raise ConversionError(text)
    for pos, (tag, val) in enumerate(StructParser(text)):
        if tag != 'i[%d]' % pos:
            continue
        line = {'cmd': 0, 'data': ''}
        fields = dict(StructParser(val)) if val.startswith('{') else {}
        try:
            line['cmd'] = parse_value('u16', fields.get('cmd', '0'))
            if 'data' in fields:
                line['data'] = parse_value(('str', 100), fields['data'])
        except ConversionError:
            continue
        if macro_fits(lines, line['data']):
            lines.append((line['cmd'], line['data']))
    return lines


def macro_bytes_used(lines):
    return 1 + sum(3 + len(data) for _cmd, data in lines)


def macro_fits(lines, data):
    return macro_bytes_used(lines) + len(data) < 98


class StructParser:
    """Walks the "tag=value" fields of a structure value in order."""

    def __init__(self, text):
        self.text = text

    def __iter__(self):
        s = self.text
        if not s.startswith('{'):
            return
        pos = 1
        n = len(s)
        while pos < n and s[pos] != '}':
            eq = s.find('=', pos)
            if eq < 0:
                return
            tag = s[pos:eq]
            vstart = eq + 1
            if vstart < n and s[vstart] == '{':
                depth = 0
                end = None
                for k in range(vstart, n):
                    if s[k] == '{':
                        depth += 1
                    elif s[k] == '}':
                        depth -= 1
                        if depth == 0:
                            end = k + 1
                            break
                if end is None:
                    return
                value = s[vstart:end]
                sep_from = end
            elif vstart < n and s[vstart] == '"':
                close = s.find('"', vstart + 1)
                if close < 0:
                    return
                value = s[vstart:close + 1]
                sep_from = close + 1
            else:
                comma = s.find(',', vstart)
                brace = s.find('}', vstart)
                stop = comma if comma >= 0 else brace
                if stop < 0:
                    stop = n
                value = s[vstart:stop]
                sep_from = stop
            yield tag, value
            comma = s.find(',', sep_from)
            if comma < 0:
                return
            pos = comma + 1


def default_value(vtype):
    if isinstance(vtype, tuple):
        if vtype[0] == 'str':
            return ''
        if vtype[0] == 'arr':
            return [default_value(vtype[1]) for _ in range(vtype[2])]
    if vtype == 'bool':
        return False
    if vtype in STRUCTS:
        return {tag: default_value(ftype) for tag, ftype, _bits in STRUCTS[vtype]}
    if vtype == 'macro_storage_t':
        return []
    if vtype == 'opaque':
        return None
    return 0
