"""What the numbered commands do to the gateway, and what comes back in remote logging."""

import copy
import os
import time
import unittest

from simtest import SimTestCase, WAIT, block_lines
from zora import seed


def bit(port):
    return 1 << (port - 1)


class CommandSemanticsTest(SimTestCase):
    def setUp(self):
        super().setUp()
        self.c = self.client()
        self.c.synchronize()

    def run_case(self, commands):
        out = b''
        for text in commands:
            out += self.c.command(text)
            self.assertIn(b'[OK]', out, text)
        self.assertTrue(all(ok for _b, ok in self.c.checker.results))
        return out

    def element(self, name, index=None):
        value = self.value(name)
        if isinstance(index, tuple):
            return value[index[0]][index[1]]
        return value if index is None else value[index]

    def test_settings_commands(self):
        cases = [
            (['N204 01 "Blaze"'], 'radio_name', 0, 'Blaze'),
            (['N237 02 "Police main channel"'], 'radio_description', 1, 'Police main channel'),
            (['N219 002 "Tac Ops"'], 'group_name', 1, 'Tac Ops'),
            (['N018 0050'], 'port_group_enabled', 4, False),
            (['N018 0051'], 'port_group_enabled', 4, True),
            (['N239 1 3 "Flood Plan B"'], 'group_set_descriptions', 3, 'Flood Plan B'),
            (['N020 198 45'], 'timers', 198, {'rst': 45}),
            (['N020 024 150'], 'hang_timer_subset', 0, {'rst': 150}),
            (['N200 03 1 1 62'], 'tx_audio_level', 2, 62),
            (['N200 03 1 1 62'], 'tx_line_not_mic_level', None, bit(3)),
            (['N200 04 0 0 41'], 'rx_audio_level', 3, 41),
            (['N200 04 2 1 33'], 'tone_level0', 3, 33),
            (['N200 04 3 1 70'], 'vox_threshold', 3, 70),
            (['N200 04 4 1 12'], 'voice_gain', 3, 12),
            (['N203 05 2'], 'vox_response', 4, 2),
            (['N202 1 06 150'], 'rx_audio_delay', 5, 150),
            (['N000 02 02'], 'xpt_private', 1, bit(2)),
            (['N000 02 02', 'N002 02 02'], 'xpt_private', 1, 0),
            (['N155 04 2'], 'cor_ptt_loopback_portmask', None, bit(4)),
            (['N013 03 0 1'], 'cor_active_high', None, 0x0FFF & ~bit(3)),
            (['N005 02 0 0 1 2 '], 'rx_access_mask', None,
             {'snr': 0x0FFF, 'cor': 0x03FF, 'pl': 0x0003, 'vox': 0x0040, 'sw': 0, 'sp': 0, 'va': 0x0080}),
            (['N005 07 0 1 3 5 '], 'rx_access_mask', None,
             {'snr': 0x0FFF & ~bit(7), 'cor': 0x03FF & ~bit(7), 'pl': 0x0003, 'vox': 0x0040 | bit(7), 'sw': 0,
              'sp': 0, 'va': 0x0080 | bit(7)}),
            (['085 01 1'], 'en_disable_ids', None, 0x0003),
            (['085 03 1'], 'en_disable_ids', None, 0x0007),
            (['N205 0 01 04'], 'personality_index', 3, {'t': 0, 'i': 1}),
            (['N205 0 01 04'], 'xpt_private', 3, bit(4)),
            (['N206 05 03'], 'user_personalities', 3, None),
            (['053 320 066 "[polite:380]Hello"', '056 320 040 020 001 0500'], 'macro_storage', 20,
             [(66, '[polite:380]Hello'), (40, '0200010500')]),
            (['053 381 118"WQAB123"'], 'macro_storage', 81, [(118, 'WQAB123')]),
            (['053 382 380'], 'macro_storage', 82, [(380, '')]),
            (['055 400'], 'macro_storage', 100, []),
            (['N010 035 "99"'], 'commands', 35, None),
            (['N190 035 3'], 'commands', 35, None),
            (['N130 00 040 040 "01-12"', 'N131 00 040 040 "1,3-5,12"'], 'commands', 40, None),
            (['N010 557 *7#'], 'r_DTMF_ENTER_PROGRAMMING_MACRO', None, None),
            (['N238 3 5'], 'user_actions', None, 5),
            (['N238 4 4096'], 'admin_actions', None, 4096),
            (['194 038 1 "newuser"'], 'user_password', None, 'newuser'),
            (['194 038 2 "boss!pw"'], 'admin_password', None, 'boss!pw'),
            (['N093 2'], 'output_line_mirror', None, 0x02),
            (['N093 2', 'N094 2'], 'output_line_mirror', None, 0x00),
            (['N201 2 10.0.0.5'], 'NetworkConfigurationChanged', None, True),
            (['N201 6'], 'NetworkConfigStruct', None, None),
            (['N222 0 2 127.0.0.1'], 'multi_voip_address_string', 0, '127.0.0.1'),
            (['N222 5 1'], 'voip_enabled', None, True),
            (['N222 3210.0.0.7'], 'multi_voip_address_string', 2, '10.0.0.7'),
            (['N235 001 7 3000'], 'after_page_hang_time', None, 3000),
        ]
        special = {
            'user_personalities': lambda v: v['name'] == 'Sheriff' and v['txa'] == 50,
            'commands': lambda v: True,
            'r_DTMF_ENTER_PROGRAMMING_MACRO': lambda v: (v['nl'], v['nm']) == (3, '*7#'),
            'NetworkConfigStruct': lambda v: v['dhcp'] == 1,
        }
        for commands, name, index, expected in cases:
            with self.subTest(commands=commands):
                out = self.run_case(commands)
                got = self.element(name, index)
                if expected is None:
                    self.assertTrue(special[name](got), got)
                elif isinstance(expected, dict):
                    self.assertEqual({k: got[k] for k in expected}, expected)
                else:
                    self.assertEqual(got, expected)
                self.assertTrue(any(line.startswith(('[', '<')) for line in block_lines(out)))
        commands = self.value('commands')
        self.assertEqual((commands[35]['nm'], commands[35]['nl'], commands[35]['ul']), ('99', 2, 3))
        self.assertEqual(commands[40]['eb'], 0x0FFF & ~(bit(1) | bit(3) | bit(4) | bit(5) | bit(12)))

    def test_malformed_commands_change_nothing(self):
        with self.gw.lock:
            before = copy.deepcopy(self.gw.state.values)
        cases = ['N204 01 "TooLongName"', 'N204 13 "X"', 'N204 01 Unquoted', 'N017 0 0 0 02', 'N017 0 0 0 02 11 !',
                 'N017 9 0 0 02 03 !', 'N020 307 5', 'N020 024 70000', 'N203 01 3', 'N224  04 1 001',
                 'N224  03 1 101', 'N224  01 1 500', 'N239 0 10', 'N201 2 300.1.1.1', 'N201 2 10.0.0',
                 '194 038 3 "x"', '194 038 1 "a>b"', 'N010 035 "12345678"', 'N190 035 8', '053 299 040 "1"',
                 '053 320 066 "{bad}"', 'N225 600 1 "Nowhere"', 'N226 101 0 5', 'N227 001 0 146.52',
                 'N229 0 500 3 1 "{}" !', 'N093 9', 'N208 05 1', 'N222 7 1', 'N237 01 "RemoteCRC 0x0"',
                 'N123', 'hello', 'N018 0251']
        for text in cases:
            with self.subTest(text=text):
                out = self.c.command(text)
                self.assertIn(b'[ERROR', out)
        with self.gw.lock:
            after = self.gw.state.values
            for name in before:
                if name != 'per_cmd_source_sync_value':
                    self.assertEqual(after[name], before[name], name)

    def test_destination_commands(self):
        self.run_case(['N225 500 0 "1"', 'N225 500 1 "Harbor Ops"', 'N225 500 2 "1-3,5"', 'N226 500 0 12'])
        dest = self.value('destination_container')[499]
        self.assertEqual((dest['kind'], dest['de'], dest['pt'], dest['ch']), (1, 'Harbor Ops', 0x17, 12))
        self.run_case(['N225 500 0 "2"', 'N227 500 0 146.52', 'N227 500 1 146.925', 'N227 500 4 3',
                       'N227 500 3 0', 'N227 500 5 2', 'N227 500 6 1', 'N227 500 7 100.0', 'N227 500 8 23'])
        dest = self.value('destination_container')[499]
        self.assertEqual({k: dest[k] for k in ('kind', 'de', 'rx', 'tx', 'pw', 'bw', 'st', 'sr', 'cf', 'dc')},
                         {'kind': 2, 'de': 'Harbor Ops', 'rx': 146520000, 'tx': 146925000, 'pw': 3, 'bw': 0,
                          'st': 2, 'sr': 1, 'cf': 1000, 'dc': '023'})
        out = self.run_case(['N229 0 501 1 1 "{pt=0xFFF,de=\\"Say \\\\\\"Hi\\\\\\"\\",pg={},ch=0xC}" !'])
        self.assertEqual(self.value('destination_container')[500]['ch'], 12)
        self.assertIn('i[500]=rad_ch', block_lines(out))
        self.run_case(['N229 0 502 1 0 "{pt=0x3,de=\\"Staged\\",pg={},ch=0x2}" !'])
        self.assertIsNone(self.value('destination_container')[501])
        self.run_case(['N229 1 502 502 !'])
        self.assertEqual(self.value('destination_container')[501]['de'], 'Staged')
        self.run_case(['N229 0 502 0 1 "{}" !'])
        self.assertIsNone(self.value('destination_container')[501])
        self.run_case(['N235 001 0 ', 'N235 001 2 0853 0500 0100'])
        self.assertEqual(self.value('destination_container')[0]['pg'], [(40, '0500100853')])

    def test_channel_selection(self):
        out = self.run_case(['N224  02 1 007'])
        self.assertEqual(self.value('resource_manager')['sel'][1], 6)
        self.assertIn('i[1]=6', block_lines(out))
        self.run_case(['N224  04 0 1', 'N224  04 1 101'])
        self.assertEqual(self.value('resource_manager')['types'][3], 1)
        self.assertEqual(self.value('resource_manager')['sel'][3], 100)

    def test_patching_from_the_console_port(self):
        # Console port 5; the installation patches 1+2 in group 1 and 3+5 in group 2.
        groups = lambda: self.value('ports_monitoring_port_group')[:5]  # noqa: E731
        steps = [
            (['N017 0 0 0 02 03 !'], [0x003, 0x014, 0, 0, 0]),
            (['N017 5 0 0 04 05 !', 'N017 0 0 1 04 05 !'], [0x003, 0x004, 0x018, 0, 0]),
            (['N017 3 2 1 07 05 !'], [0x003, 0x004, 0x058, 0, 0]),
            (['N017 3 2 0 01 05 !'], [0x003, 0x004, 0x05B, 0, 0]),
            (['N017 5 0 0 01 03 !'], [0x003, 0x000, 0x05B, 0, 0]),
            (['N017 0 0 0 05 010 !'], [0x003, 0x000, 0x05B, 0, 0x200]),
            (['N017 4 0 0 01 02 !'], [0x001, 0x000, 0x05B, 0, 0x200]),
            (['N017 5 0 0 00 00 !'], [0x001, 0x000, 0x05B, 0, 0x200]),
        ]
        previous = groups()
        for commands, expected in steps:
            with self.subTest(commands=commands):
                out = self.run_case(commands)
                self.assertEqual(groups(), expected)
                reported = '[ports_monitoring_port_group]' in block_lines(out)
                self.assertEqual(reported, expected != previous)
                previous = expected
        self.assertEqual(self.value('ports_that_tx_to_port_group')[:5], expected)

    def test_group_sets_keep_their_arrangements(self):
        self.run_case(['N239 0 1'])
        self.assertEqual(self.value('active_group_set'), 1)
        self.assertEqual(self.value('ports_monitoring_port_group')[:5], seed.GROUP_SET_MEMBERS[1])
        self.run_case(['N017 0 0 0 04 04 !'])
        self.run_case(['N239 0 0'])
        self.assertEqual(self.value('ports_monitoring_port_group')[:5], seed.GROUP_SET_MEMBERS[0])
        self.run_case(['N239 0 1'])
        expected = list(seed.GROUP_SET_MEMBERS[1])
        expected[3] = bit(4)
        self.assertEqual(self.value('ports_monitoring_port_group')[:5], expected)

    def wait_for(self, predicate):
        deadline = time.monotonic() + WAIT
        while not predicate():
            self.assertLess(time.monotonic(), deadline, 'state never reached')
            time.sleep(0.02)

    def test_push_to_talk_and_page(self):
        # Keyed state is checked in what was reported, which does not depend on how fast this runs.
        out = self.run_case(['N208 05 1 200'])
        self.assertIn('<port_active=0x0010>', block_lines(out))
        self.assertIn('<last_ptt_active=0x0004>', block_lines(out))
        self.run_case(['N208 05 0'])
        self.assertEqual((self.value('port_active'), self.value('last_ptt_active')), (0, 0))
        self.run_case(['N208 05 1 1'])
        self.wait_for(lambda: self.value('port_active') == 0)
        out = self.run_case(['N235 001 9 1,5'])
        self.assertIn('<tones_active=0x0011>', block_lines(out))
        self.wait_for(lambda: self.value('tones_active') == 0)

    def test_save_reload_and_reset(self):
        out = self.run_case(['N204 01 "Saved"', 'N207  1'])
        self.assertIn(b'Save Complete.', out)
        path = os.path.join(self.state_dir, 'mnt/permanent/settings/zora_persistent_copy1')
        with open(path, 'rb') as f:
            text = f.read()
        self.assertIn(b'i[0]="Saved"', text)
        with open(path, 'wb') as f:
            f.write(text.replace(b'i[0]="Saved"', b'i[0]="Restored"'))
        self.c.send('!207 2 \r')
        self.c.read_until('i[0]="Restored"')
        self.c.read_until('ZORA>')
        self.assertTrue(all(ok for _b, ok in self.c.checker.results))
        self.run_case(['N204 01 "Unsaved"'])
        self.c.send('!035!')
        self.c.read_until_closed()
        deadline = time.monotonic() + WAIT
        while True:
            try:
                again = self.connect()
                again.start_client()
                break
            except (ConnectionError, OSError, AssertionError):
                self.assertLess(time.monotonic(), deadline)
                time.sleep(0.05)
        self.assertEqual(self.value('radio_name')[0], 'Restored')

    def test_pending_network_settings_take_effect_at_the_reset_unsaved(self):
        self.run_case(['N201 2 10.9.8.7', 'N201 6'])
        self.assertTrue(self.value('NetworkConfigurationChanged'))
        self.c.send('!035!')
        self.c.read_until_closed()
        deadline = time.monotonic() + WAIT
        while True:
            try:
                again = self.connect()
                again.start_client()
                break
            except (ConnectionError, OSError, AssertionError):
                self.assertLess(time.monotonic(), deadline)
                time.sleep(0.05)
        current = self.value('CurrentNetworkConfig')
        self.assertEqual((current['ipa'], current['dhcp']), ('10.9.8.7', 1))
        self.assertEqual(self.value('NetworkConfigStruct')['ipa'], '10.9.8.7')
        self.assertFalse(self.value('NetworkConfigurationChanged'))

    def test_received_commands_are_logged_without_passwords(self):
        self.run_case(['194 038 2 "secret1"', 'N204 01 "Logged"'])
        texts = [entry['text'] for entry in self.gw.command_log]
        self.assertIn('N204 01 "Logged"', texts)
        self.assertIn('194 038 2 "***"', texts)
        self.assertFalse(any('secret1' in t for t in texts))


if __name__ == '__main__':
    unittest.main()


class MarkerTextsTest(SimTestCase):
    """With --store-marker-texts the gateway stores what a real one stores: names and descriptions
    that hold the console's own marker and prompt texts, reported in blocks whose CRC still checks."""

    store_marker_texts = True

    def test_marker_texts_are_stored_and_reported(self):
        # Stored by another console: the echo of one's own command is not remote logging.
        writer = self.client()
        watcher = self.client()
        c = self.client()
        cases = [('N225 005 1 "RemoteCRC 0x0"', 'destination_container', 4),
                 ('N237 02 "{End Remote Logging}ZORA>"', 'radio_description', 1),
                 ('N204 03 "bfin> "', 'radio_name', 2),
                 ('N239 1 4 "{Start Remote Logging}Clear Remote CRC"', 'group_set_descriptions', 4)]
        for text, name, index in cases:
            with self.subTest(text=text):
                self.assertIn(b'[OK]', writer.command(text))
        self.assertEqual(self.value('destination_container')[4]['de'], 'RemoteCRC 0x0')
        self.assertEqual(self.value('radio_description')[1], '{End Remote Logging}ZORA>')
        self.assertEqual(self.value('radio_name')[2], 'bfin> ')
        c.synchronize()
        watcher.synchronize()
        for client in (c, watcher):
            self.assertTrue(client.checker.results)
            self.assertEqual([b for b, ok in client.checker.results if not ok], [])
        report = [block for block, _ok in c.checker.results
                  if block.lstrip(b'\r\n').startswith(b'Clear Remote CRC')]
        self.assertIn(b'RemoteCRC 0x0', report[-1])
        self.assertIn(b'{End Remote Logging}ZORA>', report[-1])
