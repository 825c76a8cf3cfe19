"""The control port: reading and setting state, the command log and injected faults."""

import json
import socket
import time

from simtest import PASSWORD, SimTestCase, WAIT


class ControlTest(SimTestCase):
    def setUp(self):
        super().setUp()
        self.control = socket.create_connection(('127.0.0.1', self.sim.control_port), timeout=WAIT)
        self.control_file = self.control.makefile('rwb')
        self.c = self.client()
        self.c.synchronize()

    def tearDown(self):
        self.control_file.close()
        self.control.close()
        super().tearDown()

    def ask(self, **request):
        self.control_file.write(json.dumps(request).encode() + b'\n')
        self.control_file.flush()
        reply = json.loads(self.control_file.readline())
        return reply

    def ok(self, **request):
        reply = self.ask(**request)
        self.assertTrue(reply['ok'], reply)
        return reply

    def test_access_passwords_and_masks_are_set_and_reported(self):
        # Tests of the console's access control seed the gateway's passwords and action masks here.
        self.ok(cmd='set', name='user_password', value='op-15-chars-max')
        self.ok(cmd='set', name='admin_password', value='chief')
        self.ok(cmd='set', name='user_actions', value=2)
        self.ok(cmd='set', name='admin_actions', value=(1 << 16) | (1 << 4))
        expected = [b'<user_password="op-15-chars-max">', b'<admin_password="chief">', b'<user_actions=2>',
                    b'<admin_actions=65552>']
        reported = b''
        while not all(line in reported for line in expected):
            reported += self.c.read_until('{End Remote Logging}')
        self.assertTrue(all(ok for _b, ok in self.c.checker.results))
        self.assertEqual(self.ok(cmd='get', name='admin_password')['value'], 'chief')
        self.assertEqual(self.ok(cmd='get', name='admin_actions')['value'], 65552)
        # Set from the control port, they answer the console's commands like any other value.
        self.assertIn(b'[OK]', self.c.command('194 038 2 "boss"'))
        self.assertEqual(self.ok(cmd='get', name='admin_password')['value'], 'boss')

    def test_read_and_set_state(self):
        self.assertEqual(self.ok(cmd='get', name='radio_name', index=1)['value'], 'Police')
        self.assertEqual(self.ok(cmd='get', name='installed_ports')['value'], 0x03FF)
        self.ok(cmd='set', name='radio_name', index=1, value='Cops')
        self.c.read_until('i[1]="Cops"')
        self.ok(cmd='activate', port=1)
        self.c.read_until('<port_active=0x0001>')
        self.assertEqual(self.value('last_ptt_active'), 0x0002)
        self.ok(cmd='timeout', port=1)
        self.c.read_until('<rx_timed_out=0x0001>')
        self.ok(cmd='activate', port=1, active=False)
        self.c.read_until('<port_active=0x0000>')
        self.assertEqual(self.ok(cmd='firmware', version='V3.17')['value'][:6], 'V3.17 ')
        self.c.read_until('<BuildDateTimeCurrent="V3.17 ')
        self.c.read_until('{End Remote Logging}')
        self.assertTrue(all(ok for _b, ok in self.c.checker.results))
        state = self.ok(cmd='dump')['state']
        self.assertEqual(len(state), 278)
        self.assertIn('<installed_ports=0x03FF>', self.ok(cmd='report')['text'])
        sessions = self.ok(cmd='sessions')['sessions']
        self.assertEqual([(s['label'], s['mode'], s['remote_logging']) for s in sessions],
                         [('telnet 1', 'client', True)])
        self.ok(cmd='fault', kind='bad_image', text='Bad Data CRC')
        self.assertEqual(self.gw.damaged_image, 'Bad Data CRC')
        self.ok(cmd='fault', kind='bad_image', on=False)
        self.assertIsNone(self.gw.damaged_image)
        for bad in ({'cmd': 'nope'}, {'cmd': 'get', 'name': 'no_such'}, {'cmd': 'fault', 'kind': 'nope'},
                    {'cmd': 'fault', 'kind': 'bad_image', 'text': 'Fine'}):
            with self.subTest(request=bad):
                self.assertFalse(self.ask(**bad)['ok'])

    def test_demo_activity_takes_turns(self):
        self.gw.demo_activity = True
        seen = set()
        with self.gw.lock:
            for step in range(12):
                self.gw._demo_step(float(step))
                seen.add(self.gw.rx_sources['control'])
        self.assertIn(0, seen)
        self.assertTrue(all(mask & ~0x03FF == 0 and bin(mask).count('1') <= 1 for mask in seen))
        self.assertGreater(len(seen), 2)

    def test_command_log(self):
        self.c.command('N204 03 "Medics"')
        texts = [e['text'] for e in self.ok(cmd='log', clear=True)['commands']]
        self.assertIn('N204 03 "Medics"', texts)
        self.assertEqual(self.ok(cmd='log')['commands'], [])

    def test_corrupt_crc_fails_one_block_and_resync_recovers(self):
        self.ok(cmd='fault', kind='corrupt_crc')
        self.c.command('N204 01 "One"')
        results = [ok for _b, ok in self.c.checker.results]
        self.assertEqual(results[-2:], [False, True])
        self.c.synchronize()
        self.c.command('N204 01 "Two"')
        self.assertEqual([ok for _b, ok in self.c.checker.results][-3:], [True, True, True])

    def test_withheld_end_marker(self):
        self.ok(cmd='fault', kind='withhold_end')
        out = self.c.command('N204 01 "One"')
        self.assertEqual(out.count(b'{Start Remote Logging}'), 2)
        self.assertEqual(out.count(b'{End Remote Logging}'), 1)

    def test_pings_unanswered(self):
        self.ok(cmd='fault', kind='no_ping', on=True)
        out = self.c.command('N223 ')
        self.assertNotIn(b'!N223 !', out)
        self.ok(cmd='fault', kind='no_ping', on=False)
        self.assertIn(b'!N223 !', self.c.command('N223 '))

    def test_junk_nul_and_throttle(self):
        self.ok(cmd='fault', kind='junk', data='}}garbage{{')
        self.c.read_until('}}garbage{{')
        self.ok(cmd='fault', kind='nul', count=2, data='after')
        self.c.read_until(b'\0\0after')
        self.ok(cmd='fault', kind='throttle', baud=200000)
        self.assertIn(b'[OK]', self.c.command('N204 02 "Slow"'))
        self.ok(cmd='fault', kind='throttle', baud=0)

    def test_drop_and_reset(self):
        self.ok(cmd='fault', kind='drop', session='telnet 1')
        self.c.read_until_closed()
        again = self.client()
        self.assertEqual(self.ok(cmd='sessions')['sessions'][0]['label'], 'telnet 1')
        self.ok(cmd='reset')
        again.read_until_closed()

    def test_fault_that_hits_no_session_is_refused(self):
        reply = self.ask(cmd='fault', kind='drop', session='telnet 3')
        self.assertFalse(reply['ok'], reply)
        self.assertIn('no open session matched', reply['error'])
        self.assertIn(b'[OK]', self.c.command('N223 '))
        # The kind is checked first, whether or not a session matches.
        for session in ('telnet 1', 'telnet 3'):
            with self.subTest(session=session):
                reply = self.ask(cmd='fault', kind='nope', session=session)
                self.assertFalse(reply['ok'], reply)
                self.assertIn('unknown fault', reply['error'])
        self.assertEqual(self.ok(cmd='fault', kind='drop', session='telnet 1')['sessions'], ['telnet 1'])
        self.c.read_until_closed()
        for kind in ('drop', 'corrupt_crc', 'withhold_end', 'junk', 'nul', 'throttle', 'report'):
            with self.subTest(kind=kind):
                reply = self.ask(cmd='fault', kind=kind)
                self.assertFalse(reply['ok'], reply)
                self.assertIn('no open session matched', reply['error'])
        self.assertFalse(self.ask(cmd='fault', kind='nope')['ok'])
        # Gateway-wide faults and the report hold need no connection.
        self.ok(cmd='fault', kind='no_ping', on=True)
        self.ok(cmd='fault', kind='no_ping', on=False)
        self.ok(cmd='fault', kind='burn_fail', on=False)
        self.assertEqual(self.ok(cmd='hold_report', on=True)['held'], [])
        self.assertEqual(self.ok(cmd='hold_report', on=False), {'ok': True, 'armed': False, 'held': []})

    def test_hold_report_keeps_the_next_sessions_full_report_until_released(self):
        self.assertEqual(self.ok(cmd='hold_report', on=True), {'ok': True, 'armed': True, 'held': []})
        # A connection open before the hold still gets its reports.
        self.assertIn(b'Clear Remote CRC', self.c.synchronize())
        held = self.client()
        out = held.synchronize()
        self.assertIn(b'[OK]', out)
        self.assertNotIn(b'{Start Remote Logging}', out)
        self.assertEqual(self.ok(cmd='hold_report'), {'ok': True, 'armed': False, 'held': ['telnet 2']})
        # Changes meanwhile reach the other connection, but neither they nor the answers to the
        # held connection's own commands bring it a block.
        self.ok(cmd='set', name='radio_name', index=0, value='Held')
        self.c.read_until('i[0]="Held"')
        out = held.command('N204 02 "Two"')
        self.assertIn(b'[OK]', out)
        self.assertNotIn(b'{Start Remote Logging}', out)
        self.assertEqual(held.checker.results, [])

        self.assertEqual(self.ok(cmd='hold_report', on=False)['held'], ['telnet 2'])
        held.read_until('{End Remote Logging}')
        [(block, crc_ok)] = held.checker.results
        self.assertTrue(crc_ok)
        self.assertTrue(block.lstrip().startswith(b'Clear Remote CRC'))
        # The report was made at the release, with the values of then.
        self.assertIn(b'i[0]="Held"', block)
        self.assertIn(b'i[1]="Two"', block)
        # Change blocks follow on the same CRC chain.
        self.assertIn(b'i[2]="Three"', held.command('N204 03 "Three"'))
        self.assertGreater(len(held.checker.results), 1)
        self.assertTrue(all(ok for _b, ok in held.checker.results))
        self.assertEqual(self.ok(cmd='hold_report', on=False)['held'], [])
        # The hold was for one connection: the next one gets its report at once.
        self.assertIn(b'Clear Remote CRC', self.client().synchronize())
        self.assertTrue(all(ok for _b, ok in self.c.checker.results))


class ConnectionFaultTest(SimTestCase):
    """What the console must survive when the gateway stops answering or takes no connection."""

    def fault(self, **request):
        from zora.server import ControlHandler
        reply = ControlHandler(self.sim).handle(dict(cmd='fault', **request))
        self.assertTrue(reply['ok'], reply)

    def wait_logged(self, text):
        for _ in range(int(WAIT / 0.01)):
            with self.gw.lock:
                if any(text in entry['text'] for entry in self.gw.command_log):
                    return
            time.sleep(0.01)
        self.fail('%r was never logged' % text)

    def test_silent_at_each_point_keeps_the_connection_open_and_answers_nothing(self):
        for where, logged in (('banner', '(silent after the banner)'),
                              ('password', '(silent after the password)'),
                              ('report', '(silent in the middle of the report)')):
            with self.subTest(where):
                self.fault(kind='silent', at=where)
                c = self.connect()
                c.read_until('blackfin login:')
                c.send('root\r\n')
                if where != 'banner':
                    c.read_until('Password:')
                    c.send(PASSWORD + '\r\n')
                if where == 'report':
                    c.read_until('root:')
                    c.send('client no-carriage-returns\r\n')
                    c.read_until('ZORA>')
                    c.send('!N214 1!!N215 !')
                    c.read_until('Clear Remote CRC')
                self.wait_logged(logged)
                c.send(' \r')
                self.assertFalse(c.checker.results, 'a block was completed')
                with self.gw.lock:
                    self.assertTrue(all(s.mode == 'down' for s in self.gw.sessions))
                self.fault(kind='silent', on=False)
                c.close()
                self.clients.remove(c)
        self.client().synchronize()  # switched off, connections answer again

    def test_refused_connections_and_the_port_coming_back(self):
        port = self.sim.telnet_port
        self.fault(kind='refuse_connections')
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection(('127.0.0.1', port), timeout=WAIT)
        self.fault(kind='refuse_connections', on=False)
        self.assertEqual(self.sim.telnet_port, port)
        self.client().synchronize()


class FirmwareAt3_17Test(SimTestCase):
    def test_saves_without_a_word_and_has_no_ddwrapper(self):
        self.gw.set_firmware('V3.17')
        c = self.client()
        out = c.command('207 1')
        self.assertNotIn(b'Save Complete.', out)
        c.send('\x18')
        c.read_until('root:')
        c.send('ddwrapper \r')
        self.assertIn(b'ddwrapper: not found', c.read_until('root:'))
        self.gw.set_firmware('V3.18')
        c.send('client no-carriage-returns\r\n')
        c.read_until('ZORA>')
        self.assertIn(b'Save Complete.', c.command('207 1'))
