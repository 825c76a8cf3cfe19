"""The numbered commands of the command client: what each one does to the gateway's state.

A handler gets the gateway, the session the command came from and the text after the
command number; it changes the state (which reports itself through change tracking)
and returns output lines, or raises CommandError, in which case nothing was changed."""

import re

from . import radio
from .persist import macro_fits
from .vartable import FIRST_MACRO, NUM_MACROS, MAX_DESTINATIONS


# Texts the console reacts to in the stream. A real gateway stores them in names and descriptions
# like any other text; the simulator refuses them unless started with --store-marker-texts.
RESERVED_TEXTS = ('{Start Remote Logging}', '{End Remote Logging}', 'RemoteCRC', 'Clear Remote CRC', 'ZORA>',
                  'root:', 'bfin>', 'o stop autoboot:', 'Login incorrect', 'blackfin login:', 'Password:')


class CommandError(Exception):
    pass


HANDLERS = {}


def command(key):
    def register(fn):
        HANDLERS[key] = fn
        return fn
    return register


_COMMAND = re.compile(r'\s*(N?)(\d{3})(.*)$', re.S)


def execute(gw, session, text):
    """Runs one command text; returns (output lines, error text or None)."""
    m = _COMMAND.match(text)
    if not m:
        return [], 'Unknown command'
    handler = HANDLERS.get(m.group(1) + m.group(2))
    if handler is None:
        return [], 'Unknown command %s%s' % (m.group(1), m.group(2))
    try:
        return handler(gw, session, m.group(3)) or [], None
    except CommandError as e:
        return [], str(e)


# ---------------------------------------------------------------- argument helpers

def ints(rest, count=None, minimum=None):
    tokens = rest.split()
    if (count is not None and len(tokens) != count) or (minimum is not None and len(tokens) < minimum):
        raise CommandError('Wrong number of fields')
    try:
        return [int(t, 10) for t in tokens]
    except ValueError:
        raise CommandError('Bad number')


def split_quoted(rest):
    """"<fields> \"text\"" -> (fields before the quote, text between the first and last quote)."""
    first = rest.find('"')
    last = rest.rfind('"')
    if first < 0 or last == first:
        raise CommandError('Missing quoted text')
    return rest[:first], rest[first + 1:last]


def check_text(gw, text, capacity, what):
    if len(text) > capacity - 1:
        raise CommandError('%s too long (at most %d characters)' % (what, capacity - 1))
    if '"' in text or '\r' in text:
        raise CommandError('%s may not contain a double quote' % what)
    if gw.refuse_marker_texts and any(marker in text for marker in RESERVED_TEXTS):
        raise CommandError('%s may not contain a console marker' % what)
    return text


def port_index(number):
    if not 1 <= number <= 12:
        raise CommandError('No port %d' % number)
    return number - 1


def installed_port(gw, number):
    p = port_index(number)
    if not gw.state.get('installed_ports') & (1 << p):
        raise CommandError('Port %d not installed' % number)
    return p


def in_range(value, lo, hi, what):
    if not lo <= value <= hi:
        raise CommandError('%s out of range' % what)
    return value


def dest_index(number):
    if not 1 <= number <= MAX_DESTINATIONS:
        raise CommandError('No destination %d' % number)
    return number - 1


def macro_index(number):
    if not FIRST_MACRO <= number < FIRST_MACRO + NUM_MACROS:
        raise CommandError('Macro %d is not editable' % number)
    return number - FIRST_MACRO


# ---------------------------------------------------------------- link and synchronisation

@command('N214')
def remote_logging(gw, session, rest):
    on = ints(rest, 1)[0]
    in_range(on, 0, 1, 'Switch')
    session.remote_logging = bool(on)
    return ['Remote logging %s for (%s).' % ('enabled' if on else 'disabled', session.source_label)]


@command('N215')
def synchronize(gw, session, rest):
    session.full_report_requested = True
    return ['Sending full report to (%s).' % session.source_label]


@command('N223')
def ping(gw, session, rest):
    return []


@command('N236')
def sequence(gw, session, rest):
    value = in_range(ints(rest, 1)[0], 0, 0xFFFF, 'Sequence number')
    gw.state.set_element('per_cmd_source_sync_value', session.source, value)
    return []


# ---------------------------------------------------------------- patching and groups

def _groups_of(state, p):
    masks = state.get('ports_monitoring_port_group')
    return [g for g in range(24) if masks[g] & (1 << p)]


def _set_membership(state, p, g, member):
    for name in ('ports_monitoring_port_group', 'ports_that_tx_to_port_group'):
        masks = state.get(name)
        new = (masks[g] | (1 << p)) if member else (masks[g] & ~(1 << p))
        if new != masks[g]:
            state.set_element(name, g, new)


def _free_group(state):
    masks = state.get('ports_monitoring_port_group')
    for g in range(5):
        if masks[g] == 0:
            return g
    raise CommandError('No free group')


def _join_patch(state, joining, anchor):
    """Puts port joining into every group of port anchor, or a new group with both."""
    groups = _groups_of(state, anchor) or [_free_group(state)]
    for g in groups:
        _set_membership(state, anchor, g, True)
        _set_membership(state, joining, g, True)


@command('N017')
def patch(gw, session, rest):
    fields = rest.split()
    if len(fields) != 5:
        raise CommandError('Wrong number of fields')
    try:
        op, _value, kind, target, port = (int(f, 10) for f in fields)
    except ValueError:
        raise CommandError('Bad number')
    state = gw.state
    if port == 0:
        return ['No port given']
    p = installed_port(gw, port)
    if kind not in (0, 1):
        raise CommandError('Bad target kind')
    if op == 5:
        for g in _groups_of(state, p):
            _set_membership(state, p, g, False)
        return []
    if kind == 0:
        g = in_range(target, 1, 24, 'Group') - 1
    else:
        x = installed_port(gw, target)
    if op == 0:
        if kind == 0:
            _set_membership(state, p, g, True)
        elif x != p:
            _join_patch(state, p, x)
        return []
    if op == 3:
        own = _groups_of(state, p)
        if kind == 1:
            if x != p:
                _join_patch(state, x, p)
        elif not own:
            _set_membership(state, p, g, True)
        else:
            members = state.get('ports_monitoring_port_group')[g]
            for q in range(12):
                if members & (1 << q):
                    for h in own:
                        _set_membership(state, q, h, True)
        return []
    if op == 4 and kind == 0:
        _set_membership(state, p, g, False)
        return []
    raise CommandError('Unsupported patch operation %d' % op)


@command('N018')
def group_enable(gw, session, rest):
    token = rest.strip()
    if not re.fullmatch(r'\d{2,3}[01]', token):
        raise CommandError('Bad group field')
    g = in_range(int(token[:-1]), 1, 24, 'Group') - 1
    gw.state.set_element('port_group_enabled', g, token[-1] == '1')
    return []


@command('N219')
def group_name(gw, session, rest):
    fields, name = split_quoted(rest)
    g = in_range(ints(fields, 1)[0], 1, 12, 'Group') - 1
    gw.state.set_element('group_name', g, check_text(gw, name, 10, 'Name'))
    return []


@command('N239')
def group_set(gw, session, rest):
    if rest.split()[:1] == ['1']:
        fields, name = split_quoted(rest)
        _sub, k = ints(fields, 2)
        in_range(k, 0, 9, 'Group set')
        gw.state.set_element('group_set_descriptions', k, check_text(gw, name, 101, 'Description'))
        return []
    sub, k = ints(rest, 2)
    if sub != 0:
        raise CommandError('Unknown group set operation')
    gw.select_group_set(in_range(k, 0, 9, 'Group set'))
    return ['Group set %d selected' % (k + 1)]


# ---------------------------------------------------------------- radio ports

@command('N204')
def radio_name(gw, session, rest):
    fields, name = split_quoted(rest)
    p = port_index(ints(fields, 1)[0])
    gw.state.set_element('radio_name', p, check_text(gw, name, 10, 'Name'))
    return []


@command('N237')
def radio_description(gw, session, rest):
    fields, text = split_quoted(rest)
    p = port_index(ints(fields, 1)[0])
    gw.state.set_element('radio_description', p, check_text(gw, text, 101, 'Description'))
    return []


@command('N005')
def receiver_access(gw, session, rest):
    values = ints(rest, minimum=3)
    p = port_index(values[0])
    if values[1] != 0 or values[2] not in (0, 1) or any(c not in (1, 2, 3, 4, 5) for c in values[3:]):
        raise CommandError('Bad access condition')
    access = dict(gw.state.get('rx_access_mask'))
    bit = 1 << p

    def put(tag, on):
        access[tag] = (access[tag] | bit) if on else (access[tag] & ~bit)
    put('snr', values[2] == 0)
    for cond, tag in ((1, 'cor'), (2, 'pl'), (3, 'vox'), (4, 'sp'), (5, 'va')):
        put(tag, cond in values[3:])
    gw.state.set('rx_access_mask', access)
    return []


@command('N013')
def active_levels(gw, session, rest):
    port, cor, pl = ints(rest, 3)
    p = port_index(port)
    if cor not in (0, 1) or pl not in (0, 1):
        raise CommandError('Bad level')
    gw.state.set_bit('cor_active_high', p, cor == 1, notify='always')
    gw.state.set_bit('pl_active_high', p, pl == 1, notify='always')
    return []


_LEVELS = {2: ('tone_level0', 0xFFFF), 3: ('vox_threshold', 0xFFFFFFFF), 4: ('voice_gain', 0xFFFF)}


@command('N200')
def audio_level(gw, session, rest):
    port, which, flag, level = ints(rest, 4)
    p = port_index(port)
    if flag not in (0, 1):
        raise CommandError('Bad flag')
    state = gw.state
    if which in (0, 1):
        in_range(level, 0, 0xFFFFFFFF, 'Level')
        name, mask = ('rx_audio_level', 'rx_agc_enabled') if which == 0 else ('tx_audio_level', 'tx_line_not_mic_level')
        state.set_element(name, p, level)
        state.set_bit(mask, p, flag == 1, notify='always')
    elif which in _LEVELS:
        name, top = _LEVELS[which]
        state.set_element(name, p, in_range(level, 0, top, 'Level'))
    else:
        raise CommandError('Unknown level %d' % which)
    return []


@command('N203')
def vox_response(gw, session, rest):
    port, response = ints(rest, 2)
    gw.state.set_element('vox_response', port_index(port), in_range(response, 0, 2, 'VOX response'))
    return []


@command('N202')
def rx_audio_delay(gw, session, rest):
    which, port, delay = ints(rest, 3)
    if which != 1:
        raise CommandError('Unknown delay')
    gw.state.set_element('rx_audio_delay', port_index(port), in_range(delay, 0, 0xFFFFFFFF, 'Delay'))
    return []


def _port_type(repeater):
    def handler(gw, session, rest):
        port, again = ints(rest, 2)
        p = port_index(port)
        if again != port:
            raise CommandError('Port numbers differ')
        xpt = gw.state.get('xpt_private')
        new = (xpt[p] | (1 << p)) if repeater else (xpt[p] & ~(1 << p))
        gw.state.set_element('xpt_private', p, new)
        return []
    return handler


HANDLERS['N000'] = _port_type(True)
HANDLERS['N002'] = _port_type(False)


@command('N224')
def resource(gw, session, rest):
    port, which, value = ints(rest, 3)
    p = port_index(port)
    state = gw.state
    rm = state.get('resource_manager')
    if which == 0:
        rm['types'][p] = in_range(value, 0, 2, 'Resource type')
    elif which == 1:
        d = dest_index(value)
        dest = state.get('destination_container')[d]
        if dest is None or not dest['pt'] & (1 << p):
            raise CommandError('Destination %d not available on port %d' % (value, port))
        if not radio.resource_can_handle(rm['types'][p], dest):
            raise CommandError('Radio on port %d cannot use destination %d' % (port, value))
        rm['sel'][p] = d
    else:
        raise CommandError('Unknown resource operation')
    state.changed('resource_manager')
    return []


@command('N155')
def ptt_control(gw, session, rest):
    port, mode = ints(rest, 2)
    p = port_index(port)
    in_range(mode, 0, 2, 'PTT control')
    gw.state.set_bit('supervisory_ptt_enable', p, mode in (1, 2), notify='always')
    gw.state.set_bit('cor_ptt_loopback_portmask', p, mode == 2, notify='always')
    return []


@command('N205')
def load_personality(gw, session, rest):
    kind, index, port = ints(rest, 3)
    p = port_index(port)
    if kind == 0:
        in_range(index, 0, 4, 'Factory personality')
    elif kind == 1:
        in_range(index, 0, 19, 'User personality')
    else:
        raise CommandError('Unknown personality kind')
    gw.apply_personality(p, kind, index)
    return []


@command('N206')
def save_personality(gw, session, rest):
    port, slot = ints(rest, 2)
    p = port_index(port)
    gw.save_personality(p, in_range(slot, 0, 19, 'Slot'))
    return []


@command('N020')
def timer(gw, session, rest):
    number, value = ints(rest, 2)
    in_range(number, 0, 306, 'Timer')
    gw.state.set_element('timers', number, {'rst': in_range(value, 0, 0xFFFF, 'Timer value')})
    return []


@command('N089')
def reset_port_timeout(gw, session, rest):
    p = port_index(ints(rest, 1)[0])
    gw.state.set_bit('rx_timed_out', p, False)
    gw.state.set_bit('port_active_ignoring_time_out', p, False)
    return []


# ---------------------------------------------------------------- identification and macros

_MACRO_LINE = re.compile(r'\s*(\d{1,3})\s+(\d{1,3})(.*)$', re.S)


def _macro_line(rest):
    m = _MACRO_LINE.match(rest)
    if not m:
        raise CommandError('Bad macro line')
    number, cmd, data = int(m.group(1)), int(m.group(2)), m.group(3).strip()
    if len(data) >= 2 and data[0] == '"' and data[-1] == '"':
        data = data[1:-1]
    elif data.startswith('"'):
        raise CommandError('Unclosed quote')
    else:
        data = data.replace(' ', '')
    if any(c in data for c in '"{}\r'):
        raise CommandError('Macro data may not contain quotes or braces')
    if len(data) > 99:
        raise CommandError('Macro data too long')
    return macro_index(number), cmd, data


def _store_macro(state, k, lines):
    state.set_element('macro_storage', k, lines)
    state.set_element('macro_info', k, {'el': len(lines), 'vl': bool(lines)})


@command('053')
def macro_first_line(gw, session, rest):
    k, cmd, data = _macro_line(rest)
    _store_macro(gw.state, k, [(cmd, data)])
    return []


@command('056')
def macro_next_line(gw, session, rest):
    k, cmd, data = _macro_line(rest)
    lines = list(gw.state.get('macro_storage')[k])
    if not macro_fits(lines, data):
        raise CommandError('Macro %d is full' % (k + FIRST_MACRO))
    _store_macro(gw.state, k, lines + [(cmd, data)])
    return []


@command('055')
def macro_erase(gw, session, rest):
    k = macro_index(ints(rest, 1)[0])
    _store_macro(gw.state, k, [])
    return []


@command('085')
def ids_enabled(gw, session, rest):
    port, flag = ints(rest, 2)
    p = port_index(port)
    gw.state.set_bit('en_disable_ids', p, in_range(flag, 0, 1, 'Flag') == 1, notify='always')
    return []


@command('N240')
def test_macro(gw, session, rest):
    m = re.match(r'\s*(\d+)\s+(\d+)\s+(\d+)', rest)
    if not m or m.group(1) != '1':
        raise CommandError('Bad test command')
    p = port_index(int(m.group(2)))
    k = macro_index(int(m.group(3)))
    gw.transmit_tones(1 << p, gw.macro_duration(gw.state.get('macro_storage')[k]))
    return ['Testing macro %03d on port %d' % (k + FIRST_MACRO, p + 1)]


# ---------------------------------------------------------------- destinations

def _existing_dest(gw, number):
    d = dest_index(number)
    dest = gw.state.get('destination_container')[d]
    if dest is None:
        raise CommandError('Destination %d is empty' % number)
    return d, dest


@command('N225')
def destination_field(gw, session, rest):
    fields, value = split_quoted(rest)
    number, field = ints(fields, 2)
    dests = gw.state.get('destination_container')
    if field == 0:
        kind = in_range(int(value) if value.isdigit() else -1, 0, 2, 'Kind')
        d = dest_index(number)
        dests[d] = radio.change_kind(dests[d], kind)
    elif field == 1:
        d, dest = _existing_dest(gw, number)
        dest['de'] = radio.cut_description(check_text(gw, value, 101, 'Description'))
    elif field == 2:
        d, dest = _existing_dest(gw, number)
        try:
            dest['pt'] = radio.parse_ports_text(value)
        except ValueError:
            raise CommandError('Bad ports text')
    else:
        raise CommandError('Unknown destination field')
    gw.state.changed('destination_container', d)
    return []


@command('N226')
def channel_number(gw, session, rest):
    number, field, channel = ints(rest, 3)
    d, dest = _existing_dest(gw, number)
    if field != 0 or dest['kind'] != radio.CHANNEL:
        raise CommandError('Not a channel destination')
    dest['ch'] = in_range(channel, 0, 0xFFFF, 'Channel')
    gw.state.changed('destination_container', d)
    return []


def _mhz(text):
    m = re.fullmatch(r'(\d{1,4})(?:\.(\d{0,6}))?', text)
    if not m:
        raise CommandError('Bad frequency')
    return int(m.group(1)) * 1000000 + int((m.group(2) or '').ljust(6, '0'))


def _tenths(text):
    m = re.fullmatch(r'(\d{1,4})(?:\.(\d?))?', text)
    if not m:
        raise CommandError('Bad CTCSS frequency')
    return int(m.group(1)) * 10 + int(m.group(2) or '0')


@command('N227')
def frequency_field(gw, session, rest):
    parts = rest.split(None, 2)
    if len(parts) != 3:
        raise CommandError('Wrong number of fields')
    try:
        number, field = int(parts[0]), int(parts[1])
    except ValueError:
        raise CommandError('Bad number')
    d, dest = _existing_dest(gw, number)
    if dest['kind'] != radio.FREQUENCY:
        raise CommandError('Not a frequency destination')
    value = parts[2].strip()
    try:
        if field in (0, 1):
            dest['rx' if field == 0 else 'tx'] = _mhz(value)
        elif field in (3, 4, 5, 6):
            top = {3: 2, 4: 3, 5: 2, 6: 2}[field]
            dest[{3: 'bw', 4: 'pw', 5: 'st', 6: 'sr'}[field]] = in_range(int(value), 0, top, 'Value')
        elif field == 7:
            dest['cf'] = _tenths(value)
        elif field == 8:
            dest['dc'] = radio.parse_dcs(value)
        else:
            raise CommandError('Unknown frequency field')
    except ValueError:
        raise CommandError('Bad value')
    gw.state.changed('destination_container', d)
    return []


def _unescape_quoted(rest):
    """The backslash-escaped text between the first double quote and its closing quote."""
    start = rest.find('"')
    if start < 0:
        raise CommandError('Missing quoted text')
    out = []
    k = start + 1
    while k < len(rest):
        c = rest[k]
        if c == '\\' and k + 1 < len(rest):
            out.append(rest[k + 1])
            k += 2
            continue
        if c == '"':
            return rest[:start], ''.join(out)
        out.append(c)
        k += 1
    raise CommandError('Unclosed quote')


@command('N229')
def store_destination(gw, session, rest):
    if rest.split()[:1] == ['1']:
        _sub, first, last = ints(rest.replace('!', ' '), 3)
        applied = gw.apply_staged_destinations(dest_index(first), dest_index(min(last, MAX_DESTINATIONS)))
        return ['%d destinations applied' % applied]
    fields, text = _unescape_quoted(rest)
    sub, number, kind, apply = ints(fields, 4)
    if sub != 0 or kind not in (0, 1, 2) or apply not in (0, 1):
        raise CommandError('Bad store command')
    d = dest_index(number)
    if kind:
        dest = radio.new_destination(kind)
        radio.parse_destination_into(dest, text)
    else:
        dest = None
    if apply:
        gw.state.get('destination_container')[d] = dest
        gw.state.changed('destination_container', d)
    else:
        gw.staged_destinations[d] = dest
    return []


@command('N235')
def page_macro(gw, session, rest):
    m = re.match(r'\s*(\d+)\s+(\d)\s?(.*)$', rest, re.S)
    if not m:
        raise CommandError('Bad page command')
    d = dest_index(int(m.group(1)))
    sub, text = int(m.group(2)), m.group(3).strip()
    state = gw.state
    if sub == 7:
        state.set('after_page_hang_time', in_range(ints(text, 1)[0], 0, 0xFFFF, 'Hang time'))
        return []
    d, dest = _existing_dest(gw, d + 1)
    if sub == 0:
        dest['pg'] = []
    elif sub == 2:
        freq, duration, pause = ints(text, 3)
        data = '%03d%03d%04d' % (min(duration // 10, 999), min(pause // 10, 999), in_range(freq, 0, 9999, 'Tone'))
        if not macro_fits(dest['pg'], data):
            raise CommandError('Page is full')
        dest['pg'] = dest['pg'] + [(40, data)]
    elif sub in (8, 9):
        ports = ints(text.replace(',', ' '), 1 if sub == 8 else 2)
        mask = 0
        for port in ports:
            if port:
                mask |= 1 << port_index(port)
        gw.transmit_tones(mask, gw.macro_duration(dest['pg']))
        return ['Paging %s' % dest['de']]
    else:
        raise CommandError('Unknown page operation')
    state.changed('destination_container', d)
    return []


# ---------------------------------------------------------------- access control and command settings

@command('194')
def password(gw, session, rest):
    fields, text = split_quoted(rest)
    sub, level = ints(fields, 2)
    if sub != 38 or level not in (1, 2):
        raise CommandError('Bad password command')
    if '>' in text:
        raise CommandError('Password may not contain ">"')
    gw.state.set('user_password' if level == 1 else 'admin_password', check_text(gw, text, 16, 'Password'))
    return ['Password changed']


@command('N238')
def action_levels(gw, session, rest):
    which, mask = ints(rest, 2)
    if which not in (3, 4):
        raise CommandError('Unknown action mask')
    gw.state.set('user_actions' if which == 3 else 'admin_actions', in_range(mask, 0, 0xFFFFFFFF, 'Mask'))
    return []


@command('N010')
def command_code(gw, session, rest):
    m = re.match(r'\s*(\d{1,3})\s+(.*)$', rest, re.S)
    if not m:
        raise CommandError('Bad command name')
    number = in_range(int(m.group(1)), 0, 999, 'Command')
    code = m.group(2).strip()
    if len(code) >= 2 and code[0] == '"' and code[-1] == '"':
        code = code[1:-1]
    if not re.fullmatch(r'[0-9A-Da-d*#]{1,6}', code):
        raise CommandError('Command names are 1 to 6 DTMF characters')
    gw.state.set_element('commands', number, {'nm': code.upper(), 'nl': len(code)})
    return []


@command('N190')
def command_level(gw, session, rest):
    number, level = ints(rest, 2)
    in_range(number, 0, 999, 'Command')
    gw.state.set_element('commands', number, {'ul': in_range(level, 0, 7, 'Level')})
    return []


def _receivers(block):
    def handler(gw, session, rest):
        fields, text = split_quoted(rest)
        zero, first, last = ints(fields, 3)
        if zero != 0 or not 0 <= first <= last <= 999:
            raise CommandError('Bad command range')
        try:
            mask = radio.parse_ports_text(text)
        except ValueError:
            raise CommandError('Bad ports text')
        commands = gw.state.get('commands')
        for n in range(first, last + 1):
            eb = commands[n]['eb']
            gw.state.set_element('commands', n, {'eb': (eb | mask) if block else (eb & ~mask)})
        return []
    return handler


HANDLERS['N130'] = _receivers(True)
HANDLERS['N131'] = _receivers(False)


# ---------------------------------------------------------------- network, IO, audio, gateway

_IPV4 = re.compile(r'(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})')


@command('N201')
def network(gw, session, rest):
    tokens = rest.split()
    if not tokens:
        raise CommandError('Wrong number of fields')
    state = gw.state
    pending = dict(state.get('NetworkConfigStruct'))
    what = tokens[0]
    if what in ('2', '3', '4'):
        if len(tokens) != 2:
            raise CommandError('Wrong number of fields')
        m = _IPV4.fullmatch(tokens[1])
        if not m or any(int(x) > 255 for x in m.groups()):
            raise CommandError('Bad address')
        pending[{'2': 'ipa', '3': 'ipn', '4': 'gat'}[what]] = '.'.join(str(int(x)) for x in m.groups())
    elif what in ('0', '1', '5', '6') and len(tokens) == 1:
        if what in ('0', '1'):
            pending['en'] = int(what)
        else:
            pending['dhcp'] = 1 if what == '6' else 0
    else:
        raise CommandError('Unknown network setting')
    state.set('NetworkConfigStruct', pending)
    gw.update_network_changed()
    return []


@command('201')
def network_report(gw, session, rest):
    for name in ('NetworkConfigStruct', 'CurrentNetworkConfig', 'NetworkConfigurationChanged'):
        gw.state.changed(name)
    cur = gw.state.get('CurrentNetworkConfig')
    return ['IP address %s netmask %s gateway %s' % (cur['ipa'], cur['ipn'], cur['gat'])]


def _output(on):
    def handler(gw, session, rest):
        n = in_range(ints(rest, 1)[0], 1, 8, 'Output')
        # A set bit is a line driven low ("off").
        gw.state.set_bit('output_line_mirror', n - 1, not on, notify='always')
        return []
    return handler


HANDLERS['N093'] = _output(False)
HANDLERS['N094'] = _output(True)


@command('N208')
def push_to_talk(gw, session, rest):
    values = ints(rest, minimum=2)
    port, keyed = values[0], values[1]
    if keyed == 1:
        if len(values) != 3:
            raise CommandError('Wrong number of fields')
        timeout = in_range(values[2], 0, 0xFFFF, 'Time-out')
    elif keyed == 0 and len(values) == 2:
        timeout = 0
    else:
        raise CommandError('Bad push-to-talk command')
    if port == 0:
        return ['No console port']
    gw.console_ptt(port_index(port), keyed == 1, timeout)
    return []


_ROUTE = re.compile(r'\s*(\d)\s*(\d)\s*(\S*)\s*$')


@command('N222')
def voip_route(gw, session, rest):
    m = _ROUTE.match(rest)
    if not m:
        raise CommandError('Bad VoIP route command')
    route, op, address = int(m.group(1)), int(m.group(2)), m.group(3)
    if route > 5 or op > 2 or (op == 2) != bool(address):
        raise CommandError('Bad VoIP route command')
    if address:
        a = _IPV4.fullmatch(address)
        if not a or any(int(x) > 255 for x in a.groups()):
            raise CommandError('Bad address')
    state = gw.state
    if route == 0:
        slot = session.source - 13
        if slot < 0:
            return ['VoIP streaming needs a telnet connection']
        route = slot + 1
    if route == 5:
        if op == 2:
            state.set('voip_address_string', address)
        else:
            state.set('voip_enabled', op == 1)
    elif op == 2:
        state.set_element('multi_voip_address_string', route - 1, address)
        state.set_element('multi_voip_enabled', route - 1, True)
    else:
        state.set_element('multi_voip_enabled', route - 1, op == 1)
    return []


@command('N207')
def save_settings(gw, session, rest):
    if rest.split() != ['1']:
        raise CommandError('Unknown settings operation')
    gw.save_settings()
    return saved(gw)


def saved(gw):
    # Firmware up to V3.17 saves without a word; its prompt follows.
    return [] if gw.firmware_at_most(3, 17) else ['Save Complete.']


@command('207')
def settings(gw, session, rest):
    tokens = rest.split()
    if tokens == ['1']:
        gw.save_settings()
        return saved(gw)
    if tokens == ['2']:
        if not gw.load_settings():
            raise CommandError('No settings file')
        return ['Settings reloaded.']
    raise CommandError('Unknown settings operation')


@command('035')
def reset(gw, session, rest):
    gw.request_reset()
    return ['Resetting...']
