"""The simulator's CRC and the persistent text it writes and reads."""

import unittest

import simtest  # noqa: F401  (puts the simulator on the path)
from zora import radio, seed
from zora.crc import crc32, RunningCrc
from zora.state import GatewayState
from zora.vartable import VARIABLES


class CrcTest(unittest.TestCase):
    def test_check_values(self):
        for text, expected in ((b'123456789', 0x89A1897F), (b'abc', 0x2C17398C), (b'', 0)):
            with self.subTest(text=text):
                self.assertEqual(crc32(text), expected)
                self.assertEqual(simtest.bitwise_crc(text), expected)

    def test_running_crc_skips_carriage_returns_and_continues(self):
        crc = RunningCrc()
        crc.add(b'\r\n<port_active=0x0001>\r\n')
        crc.add(b'abc')
        self.assertEqual(crc.value, crc32(b'\n<port_active=0x0001>\nabc'))
        crc.reset()
        self.assertEqual(crc.value, 0)


class WriterTest(unittest.TestCase):
    def setUp(self):
        self.state = GatewayState()

    def test_value_forms(self):
        s = self.state
        s.set('port_active', 5)
        s.set('BuildDateTimeCurrent', 'V3.18 Oct 14')
        s.set('reverse_word_order_offset', 0)
        s.set('hf_prefix_digit', -3)
        s.set_element('radio_name', 1, 'A\nB')
        s.set_element('timers', 24, {'rst': 150})
        s.get('rx_access_mask')['snr'] = 0xFFF
        s.get('macro_storage')[0][:] = [(40, '0200010500')]
        s.set_element('personality_index', 4, {'t': 1, 'i': 7})
        cases = [
            ('port_active', None, ['<port_active=0x0005>']),
            ('BuildDateTimeCurrent', None, ['<BuildDateTimeCurrent="V3.18 Oct 14">']),
            ('reverse_word_order_offset', None, ["<reverse_word_order_offset='\\0'>"]),
            ('hf_prefix_digit', None, ['<hf_prefix_digit=-3>']),
            ('radio_name', [1], ['[radio_name]', 'i[1]="A\x8aB"']),
            ('timers', [24], ['[timers]', 'i[24]={rst=0x96}']),
            ('hang_timer_subset', [0], ['[hang_timer_subset]', 'i[0]={rst=0x96}']),
            ('alarm_points', [(1, 2)], ['[alarm_points]', 'i[1][2]=9999']),
            ('rx_access_mask', None, ['<rx_access_mask={snr=0xFFF,cor=0x0,pl=0x0,vox=0x0,sw=0x0,sp=0x0,va=0x0}>']),
            ('macro_storage', [0, 1], ['[macro_storage]', 'i[0]={i[0]={cmd=0x28,data="0200010500"}}', 'i[1]={}']),
            ('all_macros', [0], ['[all_macros]', 'i[0]={i[0]={cmd=0x28,data="0200010500"}}']),
            ('personality_index[5-1].index', None, ['<personality_index[5-1].index=7>']),
            ('remote_control_enabled', None, ['[remote_control_enabled]'] + ['i[%d]=0' % i for i in range(5)]),
        ]
        for name, keys, expected in cases:
            with self.subTest(name=name):
                self.assertEqual(s.lines_for(name, keys), expected)

    def test_destination_container_separates_sub_sections(self):
        dests = self.state.get('destination_container')
        dests[4] = dict(radio.new_destination(radio.CHANNEL), de='Fire', ch=12)
        dests[7] = radio.new_destination(radio.FREQUENCY)
        expected = [
            '<destination_container=', '[destination_types]', 'i[3]=empty', 'i[4]=rad_ch', 'i[7]=rad_fr', '',
            '[destinations]', 'i[4]={pt=0xFFF,de="Fire",pg={},ch=0xC}',
            'i[7]={pt=0xFFF,de="---",pg={},rx=0x0,tx=0x0,pw=vl,bw=w,st=f,sr=rt,cf=0x3E8,dc=023}', '', '}>']
        self.assertEqual(self.state.lines_for('destination_container', [3, 4, 7]), expected)

    def test_resource_manager_reports_every_port_type(self):
        rm = self.state.get('resource_manager')
        rm['types'][2] = radio.RESOURCE_TAIT
        rm['sel'][2] = 41
        lines = self.state.lines_for('resource_manager')
        self.assertEqual(lines[:5], ['<resource_manager=', '[resource_types]', 'i[0]=nc', 'i[1]=nc', 'i[2]=tait'])
        self.assertEqual(lines[lines.index('[selected_destination_index]') + 3], 'i[2]=41')
        self.assertEqual(lines[-2:], ['', '}>'])
        self.assertEqual(lines.count(''), 3)


class FullReportTest(unittest.TestCase):
    def setUp(self):
        self.state = GatewayState()
        seed.install(self.state, 'V3.18')
        self.text = self.state.full_text()

    def test_every_variable_appears_once(self):
        lines = self.text.split('\n')
        self.assertEqual(len(VARIABLES), 278)
        for name, kind, _type, _dims in VARIABLES:
            with self.subTest(name=name):
                opener = '[%s]' % name if kind.startswith('section') else '<%s=' % name
                self.assertEqual(sum(1 for line in lines if line.startswith(opener)), 1)

    def test_reads_back_identically(self):
        other = GatewayState()
        other.read_text(self.text, notify=False)
        self.assertEqual(other.full_text(), self.text)

    def test_settings_file_has_header_and_no_live_values(self):
        text = self.state.settings_text()
        self.assertTrue(text.startswith('[PersistentDataHeader]\n<PersistentDataCRC=0x'))
        self.assertNotIn('<port_active=', text)
        self.assertIn('[radio_name]\ni[0]="Fire"\n', text)

    def test_version_reads_as_major_and_minor(self):
        version = self.state.get('BuildDateTimeCurrent')
        self.assertRegex(version, r'^V3\.18( |$)')


class ReaderTest(unittest.TestCase):
    def test_bad_row_ends_section(self):
        state = GatewayState()
        state.read_text('[xpt_private]\ni[0]=0x0003\ni[12]=0x0001\ni[1]=0x0004\n<port_active=0x0005>')
        self.assertEqual(state.get('xpt_private')[:2], [3, 0])
        self.assertEqual(state.get('port_active'), 5)

    def test_shared_storage(self):
        state = GatewayState()
        state.read_text('[ports_monitoring_port_group]\ni[2]=0x0030\n[time_out_timer_subset]\ni[2]={rst=0x2D}\n'
                        '<personality_index[1-1].index=3>\n[all_macros]\ni[5]={i[0]={cmd=0x42,data="Hi"}}\n')
        self.assertEqual(state.get('ports_monitoring_port_group_in_group_set')[0][2], 0x30)
        self.assertEqual(state.get('timers')[198]['rst'], 45)
        self.assertEqual(state.get('personality_index')[0]['i'], 3)
        self.assertEqual(state.get('macro_storage')[5], [(0x42, 'Hi')])

    def test_values_outside_their_type_are_refused(self):
        state = GatewayState()
        state.read_text('<port_active=0x0003>\n<port_active=65536>\n<port_active=-1>\n'
                        '[radio_name]\ni[0]="ABCDEFGHIJ"\n<current_wind_speed_count=-32768>\n')
        self.assertEqual(state.get('port_active'), 3)
        self.assertEqual(state.get('radio_name')[0], '')
        self.assertEqual(state.get('current_wind_speed_count'), 0)


if __name__ == '__main__':
    unittest.main()
