"""The gateway's variables: storage (with the names that share storage), change
tracking for remote logging, and the persistent text written and read for them."""

import re
import threading

from . import radio
from .crc import crc32
from .persist import (default_value, format_value, parse_value, parse_struct_into, parse_c_int,
                      ConversionError)
from .vartable import VARIABLES, STRUCTS, LIVE, DESTINATION_KINDS, RESOURCE_KINDS, MAX_DESTINATIONS

SETTINGS_PATH = 'mnt/permanent/settings/zora_persistent_copy1'

# Scalar names that stand for one member of an element of another variable.
MEMBER_ALIASES = {
    'personality_index[1-1].index': ('personality_index', 0, 'i'),
    'personality_index[5-1].index': ('personality_index', 4, 'i'),
}
TIMER_SUBSETS = {
    'hang_timer_subset': 24, 'mini_hang_timer_subset': 63, 'keyup_delay_timer_subset': 75,
    'rx_force_half_duplex_timer_subset': 101, 'impolite_id_timer_subset': 160,
    'initial_id_timer_subset': 172, 'pending_id_timer_subset': 184, 'time_out_timer_subset': 196,
}

ALL = None  # change key meaning "the whole variable"

_ROW_1D = re.compile(r'^i\[([^\]]*)\]=(.*)$', re.S)
_ROW_2D = re.compile(r'^i\[([^\]]*)\]\[([^\]]*)\]=(.*)$', re.S)


class Variable:
    __slots__ = ('name', 'kind', 'type', 'dims', 'order')

    def __init__(self, name, kind, vtype, dims, order):
        self.name, self.kind, self.type, self.dims, self.order = name, kind, vtype, dims, order


class GatewayState:
    def __init__(self):
        self.lock = threading.RLock()
        self.variables = {}
        for order, (name, kind, vtype, dims) in enumerate(VARIABLES):
            self.variables[name] = Variable(name, kind, vtype, dims, order)
        self.listeners = []
        self.values = {}
        self.reset_to_defaults()

    # ------------------------------------------------------------ storage

    def reset_to_defaults(self):
        values = {}
        for var in self.variables.values():
            if var.name in MEMBER_ALIASES:
                continue
            if var.kind == 'scalar':
                values[var.name] = default_value(var.type)
            elif var.kind == 'section':
                values[var.name] = [default_value(var.type) for _ in range(var.dims[0])]
            elif var.kind == 'section2d':
                values[var.name] = [[default_value(var.type) for _ in range(var.dims[1])]
                                    for _ in range(var.dims[0])]
        values['destination_container'] = [None] * MAX_DESTINATIONS
        values['resource_manager'] = {'types': [0] * 12, 'sel': [0] * 12}
        for short in ('ports_that_tx_to_port_group', 'ports_monitoring_port_group'):
            values[short] = values[short + '_in_group_set'][0]
        values['r_DTMF_ENTER_PROGRAMMING_MACRO'] = values['commands'][557]
        values['r_DTMF_EXIT_PROGRAMMING_MACRO'] = values['commands'][558]
        for name, first in TIMER_SUBSETS.items():
            values[name] = values['timers'][first:first + 12]
        values['all_macros'] = values['macro_storage']
        self.values = values
        _apply_initial_values(values)

    def get(self, name):
        if name in MEMBER_ALIASES:
            base, idx, member = MEMBER_ALIASES[name]
            return self.values[base][idx][member]
        return self.values[name]

    def set(self, name, value, notify=True):
        """Replaces a scalar value (structures are updated in place to keep shared storage)."""
        if name in MEMBER_ALIASES:
            base, idx, member = MEMBER_ALIASES[name]
            self.values[base][idx][member] = value
        else:
            old = self.values[name]
            if isinstance(old, dict) and isinstance(value, dict):
                old.update(value)
            else:
                self.values[name] = value
        if notify:
            self.changed(name)

    def set_element(self, name, index, value, notify=True):
        seq = self.values[name]
        if isinstance(index, tuple):
            seq[index[0]][index[1]] = value
        elif isinstance(seq[index], dict) and isinstance(value, dict):
            seq[index].update(value)
        elif isinstance(seq[index], list) and isinstance(value, list) and name in ('macro_storage', 'all_macros'):
            seq[index][:] = value
        else:
            seq[index] = value
        if notify:
            self.changed(name, index)

    def set_bit(self, name, bit, on, notify=True):
        value = self.values[name]
        new = (value | (1 << bit)) if on else (value & ~(1 << bit))
        if new != value or notify == 'always':
            self.values[name] = new
            if notify:
                self.changed(name)
        return new != value

    def changed(self, name, key=ALL):
        for listener in list(self.listeners):
            listener(name, key)

    def changed_everything(self):
        for name in self.report_order():
            self.changed(name)

    # ------------------------------------------------------------ writing

    def report_order(self):
        return [v.name for v in sorted(self.variables.values(), key=lambda v: v.order)]

    def lines_for(self, name, keys=ALL):
        """Text lines reporting a variable; keys limits a section to those rows."""
        var = self.variables[name]
        if var.kind == 'scalar':
            return ['<%s=%s>' % (name, format_value(var.type, self.get(name)))]
        if var.kind == 'section':
            seq = self.values[name]
            rows = range(var.dims[0]) if keys is ALL else sorted(keys)
            if var.type == 'opaque':
                return ['[%s]' % name] + ['i[%d]=0' % i for i in rows]
            return ['[%s]' % name] + ['i[%d]=%s' % (i, format_value(var.type, seq[i])) for i in rows]
        if var.kind == 'section2d':
            seq = self.values[name]
            if keys is ALL:
                keys = [(a, b) for a in range(var.dims[0]) for b in range(var.dims[1])]
            return ['[%s]' % name] + ['i[%d][%d]=%s' % (a, b, format_value(var.type, seq[a][b]))
                                      for a, b in sorted(keys)]
        if name == 'destination_container':
            return self._destination_lines(keys)
        return self._resource_lines()

    def _destination_lines(self, keys):
        dests = self.values['destination_container']
        if keys is ALL:
            type_rows = range(MAX_DESTINATIONS)
            dest_rows = [i for i in type_rows if dests[i] is not None]
        else:
            type_rows = sorted(keys)
            dest_rows = [i for i in type_rows if dests[i] is not None]
        lines = ['<destination_container=', '[destination_types]']
        lines += ['i[%d]=%s' % (i, DESTINATION_KINDS[dests[i]['kind'] if dests[i] else 0]) for i in type_rows]
        lines += ['', '[destinations]']
        lines += ['i[%d]=%s' % (i, radio.format_destination(dests[i])) for i in dest_rows]
        lines += ['', '}>']
        return lines

    def _resource_lines(self):
        rm = self.values['resource_manager']
        lines = ['<resource_manager=', '[resource_types]']
        lines += ['i[%d]=%s' % (p, RESOURCE_KINDS[rm['types'][p]]) for p in range(12)]
        lines += ['', '[resources]']
        lines += ['i[%d]={}' % p for p in range(12)]
        lines += ['', '[selected_destination_index]']
        lines += ['i[%d]=%d' % (p, rm['sel'][p]) for p in range(12)]
        lines += ['', '}>']
        return lines

    def full_text(self, names=None):
        lines = []
        for name in names or self.report_order():
            lines += self.lines_for(name)
        return '\n'.join(lines) + '\n'

    def settings_text(self):
        names = [n for n in self.report_order() if n not in LIVE]
        body = self.full_text(names)
        return '[PersistentDataHeader]\n<PersistentDataCRC=0x%08X>\n' % crc32(body.encode('latin-1')) + body

    # ------------------------------------------------------------ reading

    def read_text(self, text, notify=True):
        """Reads persistent text into the variables; returns the names it recognised."""
        lines = text.replace('\r', '').split('\n')
        seen = []
        i = 0
        n = len(lines)
        while i < n:
            line = lines[i]
            name = None
            if line.startswith('<'):
                eq = line.find('=')
                cand = line[1:eq] if eq > 0 else None
                var = self.variables.get(cand)
                if var is not None and var.kind in ('scalar', 'container'):
                    name = cand
            elif line.startswith('['):
                close = line.find(']')
                cand = line[1:close] if close > 0 else None
                var = self.variables.get(cand)
                if var is not None and var.kind in ('section', 'section2d'):
                    name = cand
            if name is None:
                i += 1
                continue
            var = self.variables[name]
            if var.kind == 'scalar':
                self._read_scalar(var, line)
                i += 1
            elif var.kind == 'section':
                i = self._read_section(var, lines, i + 1)
            elif var.kind == 'section2d':
                i = self._read_section2d(var, lines, i + 1)
            elif name == 'destination_container':
                i = self._read_destinations(lines, i + 1)
            else:
                i = self._read_resources(lines, i + 1)
            seen.append(name)
        if notify:
            for name in seen:
                self.changed(name)
        return seen

    def _read_scalar(self, var, line):
        eq = line.find('=')
        close = line.find('>', eq + 1)
        if close < 0:
            return
        text = line[eq + 1:close]
        if var.type in STRUCTS:
            parse_struct_into(var.type, text, self.values[var.name])
            return
        try:
            value = parse_value(var.type, text)
        except ConversionError:
            return
        if var.type != 'opaque':
            self.set(var.name, value, notify=False)

    def _convert_into(self, var, seq, idx, text):
        if var.type in STRUCTS:
            return parse_struct_into(var.type, text, seq[idx])
        try:
            value = parse_value(var.type, text)
        except ConversionError:
            return False
        if isinstance(seq[idx], list):
            seq[idx][:] = value
        else:
            seq[idx] = value
        return True

    def _read_section(self, var, lines, i):
        seq = self.values[var.name]
        while i < len(lines):
            m = _ROW_1D.match(lines[i])
            if not m:
                break
            try:
                idx = parse_c_int(m.group(1))
            except ConversionError:
                break
            if not 0 <= idx < var.dims[0] or not self._convert_into(var, seq, idx, m.group(2)):
                break
            i += 1
        return i

    def _read_section2d(self, var, lines, i):
        seq = self.values[var.name]
        while i < len(lines):
            m = _ROW_2D.match(lines[i])
            if not m:
                break
            try:
                a, b = parse_c_int(m.group(1)), parse_c_int(m.group(2))
                if not (0 <= a < var.dims[0] and 0 <= b < var.dims[1]):
                    break
                seq[a][b] = parse_value(var.type, m.group(3))
            except ConversionError:
                break
            i += 1
        return i

    def _rows(self, lines, i, limit):
        """Rows "i[n]=value" of a container sub-section; returns them and the line after."""
        rows = []
        while i < len(lines):
            m = _ROW_1D.match(lines[i])
            if not m:
                break
            try:
                idx = parse_c_int(m.group(1))
            except ConversionError:
                break
            if not 0 <= idx < limit:
                break
            rows.append((idx, m.group(2)))
            i += 1
        return rows, i

    def _read_destinations(self, lines, i):
        dests = self.values['destination_container']
        while i < len(lines):
            line = lines[i]
            if line == '}>':
                return i + 1
            if line.startswith('[destination_types]'):
                rows, i = self._rows(lines, i + 1, MAX_DESTINATIONS)
                kinds = {}
                for idx, text in rows:
                    if text not in DESTINATION_KINDS:
                        break
                    kinds[idx] = DESTINATION_KINDS.index(text)
                for idx, kind in kinds.items():
                    dests[idx] = radio.change_kind(dests[idx], kind)
            elif line.startswith('[destinations]'):
                rows, i = self._rows(lines, i + 1, MAX_DESTINATIONS)
                for idx, text in rows:
                    radio.parse_destination_into(dests[idx], text)
            i += 1
        return i

    def _read_resources(self, lines, i):
        rm = self.values['resource_manager']
        while i < len(lines):
            line = lines[i]
            if line == '}>':
                return i + 1
            if line.startswith('[resource_types]'):
                rows, i = self._rows(lines, i + 1, 12)
                types = [0] * 12
                for idx, text in rows:
                    if text not in RESOURCE_KINDS:
                        break
                    types[idx] = RESOURCE_KINDS.index(text)
                rm['types'][:] = types
            elif line.startswith('[resources]'):
                _rows, i = self._rows(lines, i + 1, 12)
            elif line.startswith('[selected_destination_index]'):
                rows, i = self._rows(lines, i + 1, 12)
                for idx, text in rows:
                    try:
                        value = parse_value('int', text)
                    except ConversionError:
                        continue
                    if 0 <= value < MAX_DESTINATIONS:
                        rm['sel'][idx] = value
            i += 1
        return i


def _apply_initial_values(v):
    for name in ('dtmf_mute_bypass_enabled_rx_mask', 'dtmf_mute_bypass_enabled_tx_mask', 'tx_cbs_enabled',
                 'initial_id_timer_expired', 'preaccess_stop_on_cmd_exe', 'preaccess_stop_on_cmd_error',
                 'preaccess_stop_on_eof', 'port_half_duplex', 'supervisory_ptt_enable', 'rx_agc_enabled',
                 'patch_link_answer_handshake_enabled', 'patch_link_dialout_handshake_enabled',
                 'patch_link_rx_audio_enabled_mask', 'patch_link_tx_keyed_by_con_rx_enabled_mask',
                 'patch_link_answer_security_handshake_enabled', 'patch_link_dialout_security_handshake_enabled',
                 'patch_link_hangup_handshake_detection_enabled',
                 'zero_to_suppress_ptt_while_update_resource_portmask'):
        v[name] = 0x0FFF
    for name in ('en_disable_ids', 'backlight_mode', 'reverse_patch_num_rings'):
        v[name] = 1
    for name in ('use_voice_not_dvr', 'normal_word_order', 'sci_send_lf', 'suppress_most_serial',
                 'hf_drop_ptt_while_send_serial', 'enable_cop_watchdog'):
        v[name] = True
    v['cmd_calling_source'] = 21
    v['hf_controlling_source'] = 25
    v['default_msg_mask'][:] = [1 << i for i in range(12)] + [0] * 6 + [1, 1, 1] + [0] * 4
    v['baud_rate'] = 9600
    v['ten_ms_to_sec'], v['sec_to_min'] = 100, 60
    v['cmd_eof_key'][:] = [68] * 12 + [33] * 6
    v['input_high_not_low'] = 255
    v['alarm_points'][0][:] = [-9999] * 16
    v['alarm_points'][1][:] = [9999] * 16
    v['wind_speed_analog_line'] = -1
    v['hf_prefix_digit'] = 49
    v['autopatch_port'] = 12
    v['patch_initial_delay'], v['patch_after_predial_delay'] = 100, 100
    v['reverse_patch_ring_frequency'], v['reverse_patch_ring_frequency2'] = 480, 440
    v['reverse_patch_ring_length'] = 2000
    v['hf_default_offset'][:] = [0] * 9 + [-100000, 500000, 600000, 1200000, 5000000, 13000000, 20000000, 0]
    v['hf_radio_detailed_state'].update({'rxf': -1, 'txf': -1, 'vfo': 67, 'spl': 2, 'mod': 99, 'utd': True})
    v['tolvan_info'].update({'buc': 2, 'rxe': 1, 'txe': 1, '1mh': 6, 'ofs': 2, 'rdp': 1, 'tkh': 2, 'hkh': 5})
    for name in ('dvr_prompt_record_track_num', 'dvr_play_track_after_record', 'dvr_play_track_after_erase'):
        v[name] = -1
    v['d_r_p_general_rings'], v['d_r_p_directed_rings'] = 5, 3
    v['after_page_hang_time'] = 2000
    v['DelayBeforeRead'], v['DelayBeforeWrite'] = 5, 5
