"""The gateway itself: its state, its connections, the timed behaviour (push-to-talk
time-outs, pages, resets) and the settings file."""

import copy
import logging
import os
import random
import re
import threading
import time

from . import seed
from .state import GatewayState, SETTINGS_PATH
from .vartable import LIVE

log = logging.getLogger('zora.gateway')


class Gateway:
    def __init__(self, state_dir, firmware='V3.18', device_password='*7086', user_password='user',
                 admin_password='admin', reset_seconds=3.0, boot_loader=False):
        self.state_dir = os.path.abspath(state_dir)
        self.firmware = firmware
        self.device_password = device_password
        self.user_password = user_password
        self.admin_password = admin_password
        self.reset_seconds = reset_seconds
        self.boot_loader = boot_loader
        self.state = GatewayState()
        self.lock = self.state.lock
        self.sessions = []
        self.command_log = []
        self.staged_destinations = {}
        self.timers = {}
        self.rx_sources = {'control': 0, 'console': 0}
        self.tone_events = {}
        self.console_mates = 0
        self.forced = {'ptt': 0, 'tones': 0}
        self.down = False
        self.network_across_reset = None  # the pending network settings while resetting
        self.no_ping_answers = False
        self.refuse_marker_texts = True
        self.sessions_opened = 0  # every connection gets the next number (ConsoleSession.opened)
        # Set by the control port: the first full report of a connection numbered above this
        # is held back until released (tests of a console kept waiting for its report).
        self.report_hold_after = None
        self.stopping = threading.Event()
        self.state.listeners.append(self._note_change)
        with self.lock:
            if not self.load_settings(notify=False, keep_live=False):
                self._install()
                self.save_settings()
            self._set_running_version()

    # ------------------------------------------------------------ state helpers

    def _install(self):
        self.state.reset_to_defaults()
        seed.install(self.state, self.firmware)
        self.state.set('user_password', self.user_password, notify=False)
        self.state.set('admin_password', self.admin_password, notify=False)

    def _set_running_version(self):
        version = self.firmware if ' ' in self.firmware else '%s %s' % (self.firmware, seed.BUILD_DATE)
        self.state.set('BuildDateTimeCurrent', version, notify=False)

    def run_flashed_firmware(self, notify=True):
        """The version flashed since the last boot becomes the running one."""
        if self.pending_firmware:
            self.firmware, self.pending_firmware = self.pending_firmware, None
            self._set_running_version()
            if notify:
                self.state.changed('BuildDateTimeCurrent')

    def firmware_at_most(self, major, minor):
        """Whether the running firmware is this version or older: such firmware prints no
        "Save Complete." and has no ddwrapper (its flash is copied with dd)."""
        m = re.match(r'V(\d+)\.(\d+)', self.firmware)
        return bool(m) and (int(m.group(1)), int(m.group(2))) <= (major, minor)

    def set_firmware(self, firmware):
        with self.lock:
            self.firmware = firmware
            self._set_running_version()
            self.state.changed('BuildDateTimeCurrent')

    def _note_change(self, name, key):
        for session in list(self.sessions):
            session.note_change(name, key)

    def log_command(self, source, text):
        # Passwords never reach the log in clear.
        text = re.sub(r'^(\s*194\s+038\s+\d+\s+)".*"', r'\1"***"', text)
        self.command_log.append({'time': time.time(), 'source': source, 'text': text})
        log.info('%s: %s', source, text)
        del self.command_log[:-10000]

    def settings_path(self):
        return os.path.join(self.state_dir, SETTINGS_PATH)

    # ------------------------------------------------------------ settings file

    def save_settings(self):
        with self.lock:
            self.state.set('BuildDateTimeLastSavedWith', self.state.get('BuildDateTimeCurrent'), notify=False)
            text = self.state.settings_text()
            path = self.settings_path()
            os.makedirs(os.path.dirname(path), exist_ok=True)
            tmp = path + '.tmp'
            with open(tmp, 'wb') as f:
                f.write(text.encode('latin-1'))
            os.replace(tmp, path)
            self.state.changed('BuildDateTimeLastSavedWith')

    def load_settings(self, notify=True, keep_live=True):
        """Replaces the settings with those of the settings file; False when there is none."""
        path = self.settings_path()
        try:
            with open(path, 'rb') as f:
                text = f.read().decode('latin-1')
        except OSError:
            return False
        with self.lock:
            live = {name: copy.deepcopy(self.state.get(name)) for name in LIVE} if keep_live else {}
            self.state.reset_to_defaults()
            self.state.read_text(text, notify=False)
            for name, value in live.items():
                if isinstance(value, list):
                    self.state.get(name)[:] = value
                else:
                    self.state.set(name, value, notify=False)
            if not keep_live:
                self.state.get('CurrentNetworkConfig').update(copy.deepcopy(self.state.get('NetworkConfigStruct')))
            self._set_running_version()
            self.staged_destinations.clear()
            self.update_network_changed(notify=False)
            if notify:
                self.state.changed_everything()
        return True

    def update_network_changed(self, notify=True):
        pending = self.state.get('NetworkConfigStruct')
        current = self.state.get('CurrentNetworkConfig')
        differs = any(pending[k] != current[k] for k in ('ipa', 'ipn', 'gat', 'en', 'dhcp'))
        if differs != self.state.get('NetworkConfigurationChanged'):
            self.state.set('NetworkConfigurationChanged', differs, notify=notify)

    # ------------------------------------------------------------ timers

    def schedule(self, delay, key, action):
        """Runs action after delay seconds (under the lock); a later call with the same key replaces it."""
        with self.lock:
            self.timers[key] = (time.monotonic() + delay, action)

    def cancel(self, key):
        with self.lock:
            self.timers.pop(key, None)

    def tick(self):
        with self.lock:
            now = time.monotonic()
            if self.heartbeat_seconds and now >= self.next_heartbeat:
                # The running 10 ms counter changes all the time; logging it now and then is what
                # lets an idle console keep confirming the CRC.
                self.next_heartbeat = now + self.heartbeat_seconds
                self.state.set('ten_ms_count', int(now * 100) & 0xFFFF)
            for key, (due, action) in list(self.timers.items()):
                if due <= now and self.timers.get(key, (None,))[0] == due:
                    del self.timers[key]
                    action()
            if self.demo_activity and now >= self.next_demo_change:
                self._demo_step(now)
            self.recompute_activity()
            self.flush_sessions()

    def _demo_step(self, now):
        """Radio traffic for demonstrations: one installed port at a time receives for a while."""
        rng = self.demo_random
        active = self.rx_sources['control']
        if active:
            self.rx_sources['control'] = 0
            self.next_demo_change = now + rng.uniform(2.0, 6.0)
            return
        installed = [p for p in range(12) if self.state.get('installed_ports') & (1 << p)]
        if installed:
            self.rx_sources['control'] = 1 << rng.choice(installed)
        self.next_demo_change = now + rng.uniform(1.5, 5.0)

    def flush_sessions(self):
        for session in list(self.sessions):
            session.flush_changes()

    # ------------------------------------------------------------ held full reports

    def hold_next_report(self):
        """The next connection to open gets its first full report only when released."""
        with self.lock:
            self.report_hold_after = self.sessions_opened

    def claim_report_hold(self, session):
        """True when this full report is the one to hold (the session holds it from now on)."""
        with self.lock:
            if self.report_hold_after is None or session.opened <= self.report_hold_after:
                return False
            self.report_hold_after = None
            session.report_held = True
            return True

    def held_reports(self):
        with self.lock:
            return [s for s in self.sessions if s.alive and s.report_held]

    def release_reports(self):
        """Writes the held reports now, with the values of now; the hold is disarmed."""
        with self.lock:
            self.report_hold_after = None
            released = self.held_reports()
            for session in released:
                session.report_held = False
                session.flush_changes()
            return released

    # ------------------------------------------------------------ live activity

    def recompute_activity(self):
        state = self.state
        groups = state.get('ports_monitoring_port_group')
        timed_out = state.get('rx_timed_out')

        def mates(mask):
            result = 0
            for g in range(24):
                if groups[g] & mask:
                    result |= groups[g]
            return result & ~mask

        rx = self.rx_sources['control'] | self.rx_sources['console']
        transmitting = mates(self.rx_sources['control'] & ~timed_out) | self.console_mates
        tones = self.forced['tones']
        for mask in self.tone_events.values():
            tones |= mask
        transmitting |= tones | self.forced['ptt']
        installed = state.get('installed_ports') | 0
        for name, value in (('port_active', rx), ('cor_active', self.rx_sources['control']),
                            ('last_ptt_active', transmitting & installed), ('ptt_active', transmitting & installed),
                            ('tones_active', tones),
                            ('port_active_ignoring_time_out', self.rx_sources['control'])):
            if state.get(name) != value:
                state.set(name, value)

    def set_port_active(self, port_index, active):
        with self.lock:
            bit = 1 << port_index
            self.rx_sources['control'] = (self.rx_sources['control'] | bit) if active else (
                self.rx_sources['control'] & ~bit)
            if not active:
                self.state.set_bit('rx_timed_out', port_index, False)
            self.recompute_activity()

    def time_out_port(self, port_index):
        with self.lock:
            self.state.set_bit('rx_timed_out', port_index, True)
            self.recompute_activity()

    def console_ptt(self, port_index, keyed, timeout_hundredths):
        groups = self.state.get('ports_monitoring_port_group')
        bit = 1 << port_index
        if keyed:
            mates = 0
            for g in range(24):
                if groups[g] & bit:
                    mates |= groups[g]
            self.console_mates = mates & ~bit
            self.rx_sources['console'] = bit
            self.schedule(max(timeout_hundredths, 1) / 100.0, 'ptt', lambda: self.console_ptt(port_index, False, 0))
        else:
            self.console_mates = 0
            self.rx_sources['console'] = 0
            self.cancel('ptt')
        self.recompute_activity()

    def transmit_tones(self, mask, seconds):
        key = object()
        self.tone_events[key] = mask

        def done():
            self.tone_events.pop(key, None)
            self.recompute_activity()
        self.schedule(seconds, ('tones', id(key)), done)
        self.recompute_activity()

    @staticmethod
    def macro_duration(lines):
        total = 0.0
        for cmd, data in lines:
            if cmd == 40 and len(data) >= 6 and data[:6].isdigit():
                total += (int(data[0:3]) + int(data[3:6])) / 100.0
            else:
                total += 1.5
        return min(max(total, 0.5), 10.0)

    # ------------------------------------------------------------ group sets and personalities

    def select_group_set(self, new):
        """Row 0 holds the live arrangement (the active set); the active set's own row holds set 0."""
        state = self.state
        old = state.get('active_group_set')
        for name in ('ports_monitoring_port_group_in_group_set', 'ports_that_tx_to_port_group_in_group_set'):
            rows = state.get(name)
            for k in (old, new):
                if k:
                    saved = rows[0][:]
                    rows[0][:] = rows[k]
                    rows[k][:] = saved
            keys = [(r, g) for r in sorted({0, old, new}) for g in range(24)]
            state.changed(name, keys)
        state.changed('ports_monitoring_port_group')
        state.changed('ports_that_tx_to_port_group')
        state.set('active_group_set', new)

    def apply_personality(self, p, kind, index):
        state = self.state
        timers = state.get('timers')
        if kind == 0:
            _name, txa, rxa, hang, tot, repeater = seed.FACTORY_PERSONALITIES[index]
            values = {'txa': txa, 'rxa': rxa, 't.ht': hang, 't.rxto': tot}
            xpt = state.get('xpt_private')[p]
            state.set_element('xpt_private', p, (xpt | (1 << p)) if repeater else (xpt & ~(1 << p)))
        else:
            values = state.get('user_personalities')[index]
            state.set_element('tone_level0', p, values['tl'] & 0xFFFF)
            state.set_element('vox_threshold', p, values['vxth'] & 0xFFFFFFFF)
            state.set_element('vox_response', p, values['vxr'])
            for base, tag in ((75, 't.kd'), (101, 't.hd')):
                state.set_element('timers', base + p, {'rst': values[tag] & 0xFFFF})
        state.set_element('tx_audio_level', p, values['txa'] & 0xFFFFFFFF)
        state.set_element('rx_audio_level', p, values['rxa'] & 0xFFFFFFFF)
        state.set_element('timers', 24 + p, {'rst': values['t.ht'] & 0xFFFF})
        state.set_element('timers', 196 + p, {'rst': values['t.rxto'] & 0xFFFF})
        state.set_element('personality_index', p, {'t': kind, 'i': index})
        del timers

    def save_personality(self, p, slot):
        state = self.state
        timers = state.get('timers')
        access = state.get('rx_access_mask')
        bit = 1 << p
        state.set_element('user_personalities', slot, {
            'name': state.get('radio_name')[p] or 'Port %d' % (p + 1),
            'txa': state.get('tx_audio_level')[p], 'rxa': state.get('rx_audio_level')[p],
            'tl': state.get('tone_level0')[p], 'vxth': state.get('vox_threshold')[p],
            'vxr': state.get('vox_response')[p], 'agc': int(bool(state.get('rx_agc_enabled') & bit)),
            'ac.snr': int(bool(access['snr'] & bit)), 'ac.cis': int(bool(access['cor'] & bit)),
            'ac.pis': int(bool(access['pl'] & bit)), 'ac.vis': int(bool(access['vox'] & bit)),
            'ac.sis': int(bool(access['sw'] & bit)), 'ac.spis': int(bool(access['sp'] & bit)),
            'ac.vais': int(bool(access['va'] & bit)),
            't.ht': timers[24 + p]['rst'], 't.rxto': timers[196 + p]['rst'], 't.kd': timers[75 + p]['rst'],
            't.hd': timers[101 + p]['rst']})
        state.set_element('personality_index', p, {'t': 1, 'i': slot})

    def apply_staged_destinations(self, first, last):
        dests = self.state.get('destination_container')
        applied = 0
        for d in range(first, last + 1):
            if d in self.staged_destinations:
                dests[d] = self.staged_destinations.pop(d)
                self.state.changed('destination_container', d)
                applied += 1
        return applied

    # ------------------------------------------------------------ reset

    def request_reset(self):
        self.schedule(0.3, 'reset', self.reset_now)

    def reset_now(self):
        """Drops every connection; the gateway answers again after reset_seconds."""
        with self.lock:
            log.info('gateway resetting')
            self.down = True
            # The network settings are kept apart from the settings file: what was set before the
            # reset takes effect now, saved or not.
            self.network_across_reset = copy.deepcopy(self.state.get('NetworkConfigStruct'))
            for session in list(self.sessions):
                session.on_reset()
            self.schedule(self.reset_seconds, 'boot', self._boot)

    def set_live_mask(self, name, mask):
        """Live activity set from outside (tests, demos); it stays until changed again."""
        with self.lock:
            if name in ('port_active', 'cor_active', 'port_active_ignoring_time_out'):
                self.rx_sources['control'] = mask
            elif name in ('last_ptt_active', 'ptt_active'):
                self.forced['ptt'] = mask
            elif name == 'tones_active':
                self.forced['tones'] = mask
            else:
                return False
            self.recompute_activity()
            return True

    def _boot(self):
        self.forced = {'ptt': 0, 'tones': 0}
        self.rx_sources = {'control': 0, 'console': 0}
        self.tone_events.clear()
        self.console_mates = 0
        self.timers = {k: v for k, v in self.timers.items() if k == 'boot'}
        if not self.load_settings(notify=False, keep_live=False):
            self._install()
        if self.network_across_reset is not None:
            self.state.get('NetworkConfigStruct').update(self.network_across_reset)
            self.network_across_reset = None
        for name in ('per_cmd_source_sync_value',):
            self.state.get(name)[:] = [0] * len(self.state.get(name))
        for name in ('port_active', 'cor_active', 'last_ptt_active', 'ptt_active', 'tones_active', 'rx_timed_out'):
            self.state.set(name, 0, notify=False)
        self.state.get('CurrentNetworkConfig').update(copy.deepcopy(self.state.get('NetworkConfigStruct')))
        self.update_network_changed(notify=False)
        self.state.set('persistent_cause_of_reset', 'Reset command', notify=False)
        self.run_flashed_firmware(notify=False)
        self.down = False
        for session in list(self.sessions):
            session.on_boot()
        log.info('gateway up again')

    # ------------------------------------------------------------ files

    autoboot_step = 1.0
    heartbeat_seconds = 1.0
    demo_activity = False
    next_demo_change = 0.0
    demo_random = random.Random(7)
    next_heartbeat = 0.0
    pending_firmware = None
    damaged_image = None  # the boot loader's complaint about the flashed image, if any
    flash_seconds = 20.0  # how long programming the flash takes
    firmware_faults = None  # see firmware.py
    # The silent fault: where every connection stops answering ('banner', 'password', 'report').
    silent_at = None

    def ftp_home(self):
        return os.path.join(self.state_dir, 'root')

    def take_firmware_image(self, image):
        """The version inside a flashed image becomes the firmware after the next boot."""
        m = re.search(rb'V(\d{1,2})\.(\d{1,3})', image[:1 << 20])
        if m:
            self.pending_firmware = 'V%d.%d' % (int(m.group(1)), int(m.group(2)))
