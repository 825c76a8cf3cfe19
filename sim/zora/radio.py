"""Destinations, resources and macros as the gateway keeps them, with their persistent text."""

from .persist import (StructParser, parse_c_int, parse_value, parse_macro, format_macro,
                      ConversionError)
from .vartable import RF_POWER, BANDWIDTH, SIGNALLING, SIGNAL_DIRECTION

CHANNEL = 1
FREQUENCY = 2

RESOURCE_NONE = 0
RESOURCE_TAIT = 1
RESOURCE_EIA = 2


def new_destination(kind):
    if kind == CHANNEL:
        return {'kind': CHANNEL, 'pt': 0x0FFF, 'de': '---', 'pg': [], 'ch': 1}
    if kind == FREQUENCY:
        return {'kind': FREQUENCY, 'pt': 0x0FFF, 'de': '---', 'pg': [], 'rx': 0, 'tx': 0, 'pw': 0,
                'bw': 2, 'st': 0, 'sr': 2, 'cf': 1000, 'dc': '023'}
    return None


def change_kind(old, kind):
    """A new destination of the kind; ports, description and page carry over."""
    if old is not None and old['kind'] == kind:
        return old
    new = new_destination(kind)
    if new is not None and old is not None:
        for key in ('pt', 'de', 'pg'):
            new[key] = old[key]
    return new


def cut_description(text):
    return text[:18]


def format_destination(dest):
    if dest is None:
        return '{}'
    parts = ['pt=0x%X' % dest['pt'], 'de="%s"' % dest['de'], 'pg=%s' % format_macro(dest['pg'])]
    if dest['kind'] == CHANNEL:
        parts.append('ch=0x%X' % dest['ch'])
    else:
        parts += ['rx=0x%X' % dest['rx'], 'tx=0x%X' % dest['tx'], 'pw=%s' % RF_POWER[dest['pw']],
                  'bw=%s' % BANDWIDTH[dest['bw']], 'st=%s' % SIGNALLING[dest['st']],
                  'sr=%s' % SIGNAL_DIRECTION[dest['sr']], 'cf=0x%X' % dest['cf'], 'dc=%s' % dest['dc']]
    return '{' + ','.join(parts) + '}'


def parse_rf_power(text):
    idx = 'vlmh'.find(text[:1].lower()) if text else -1
    if idx < 0:
        raise ConversionError(text)
    return idx


def parse_bandwidth(text):
    idx = 'nmw'.find(text[:1].lower()) if text else -1
    if idx < 0:
        raise ConversionError(text)
    return idx


def parse_signalling(text):
    if text not in SIGNALLING:
        raise ConversionError(text)
    return SIGNALLING.index(text)


def parse_direction(text):
    r = 'r' in text.lower()
    t = 't' in text.lower()
    if r and t:
        return 2
    if r:
        return 0
    if t:
        return 1
    raise ConversionError(text)


def parse_dcs(text):
    if len(text) > 3:
        raise ConversionError(text)
    text = text.rjust(3, '0')
    if any(c not in '01234567' for c in text):
        raise ConversionError(text)
    return text


def _parse_description(text):
    if len(text) >= 2 and text[0] == '"' and text[-1] == '"':
        text = text[1:-1]
    return cut_description(text)


_FIELD_READERS = {
    'pt': lambda v: parse_value('u16', v),
    'de': _parse_description,
    'pg': parse_macro,
    'ch': lambda v: parse_value('u16', v),
    'rx': lambda v: parse_c_int(v, True) & 0xFFFFFFFF,
    'tx': lambda v: parse_c_int(v, True) & 0xFFFFFFFF,
    'pw': parse_rf_power,
    'bw': parse_bandwidth,
    'st': parse_signalling,
    'sr': parse_direction,
    'cf': lambda v: parse_c_int(v, True) & 0xFFFFFFFF,
    'dc': parse_dcs,
}
_CHANNEL_FIELDS = {'pt', 'de', 'pg', 'ch'}
_FREQUENCY_FIELDS = {'pt', 'de', 'pg', 'rx', 'tx', 'pw', 'bw', 'st', 'sr', 'cf', 'dc'}


def parse_destination_into(dest, text):
    """Stores the known fields of a destination text; unknown or bad fields are skipped."""
    if dest is None or not text.startswith('{'):
        return
    allowed = _CHANNEL_FIELDS if dest['kind'] == CHANNEL else _FREQUENCY_FIELDS
    for tag, value in StructParser(text):
        if tag not in allowed:
            continue
        try:
            dest[tag] = _FIELD_READERS[tag](value)
        except ConversionError:
            pass


def resource_can_handle(resource_kind, dest):
    if dest is None or resource_kind == RESOURCE_NONE:
        return False
    if resource_kind == RESOURCE_TAIT:
        return True
    return dest['kind'] == CHANNEL and 1 <= dest['ch'] <= 16


def ports_text(mask):
    """Port mask as "1-3,5"."""
    parts = []
    p = 0
    while p < 12:
        if mask & (1 << p):
            q = p
            while q + 1 < 12 and mask & (1 << (q + 1)):
                q += 1
            parts.append('%d' % (p + 1) if q == p else '%d-%d' % (p + 1, q + 1))
            p = q + 1
        else:
            p += 1
    return ','.join(parts)


def parse_ports_text(text):
    """"1,3-5,12" or "01-12" to a port mask; raises ValueError on anything else."""
    mask = 0
    text = text.strip()
    if not text:
        return 0
    for item in text.split(','):
        item = item.strip()
        if '-' in item:
            a, b = item.split('-', 1)
            a, b = int(a), int(b)
        else:
            a = b = int(item)
        if not (1 <= a <= b <= 12):
            raise ValueError(text)
        for p in range(a, b + 1):
            mask |= 1 << (p - 1)
    return mask
