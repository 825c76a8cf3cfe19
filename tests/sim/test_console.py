"""Login, root shell, command client, synchronisation and the serial console."""

import os
import select
import unittest

from simtest import SimTestCase, ConsoleClient, PASSWORD, WAIT, block_lines
from zora.vartable import VARIABLES


class LoginTest(SimTestCase):
    def test_login_is_checked(self):
        cases = [('root', PASSWORD, b'root:'), ('root', 'wrong', b'Login incorrect'),
                 ('admin', PASSWORD, b'Login incorrect'), ('root', '', b'Login incorrect')]
        for user, password, expected in cases:
            with self.subTest(user=user, password=password):
                c = self.connect()
                c.read_until('blackfin login:')
                c.send(user + '\r\n')
                c.read_until('Password:')
                c.send(password + '\r\n')
                c.read_until(expected)
                c.close()
                self.clients.remove(c)

    def test_three_refusals_close_the_connection(self):
        c = self.connect()
        for _ in range(3):
            c.login('nope')
            c.read_until('Login incorrect')
        c.read_until_closed()

    def test_fifth_telnet_connection_is_refused(self):
        labels = []
        for n in range(4):
            c = self.connect()
            labels.append(c.start_client())
        for n, text in enumerate(labels, 1):
            self.assertIn(b'(telnet %d).' % n, text)
        extra = ConsoleClient(self.sim.telnet_port)
        self.clients.append(extra)
        self.assertIn(b'Too many connections', extra.read_until_closed())


class ClientTest(SimTestCase):
    def test_synchronisation_sends_full_report_with_matching_crc(self):
        c = self.connect()
        started = c.start_client()
        self.assertIn(b'Remote logging enabled for (telnet 1).', started)
        out = c.synchronize()
        self.assertEqual([ok for _block, ok in c.checker.results], [True, True])
        report = c.checker.results[0][0]
        self.assertTrue(report.startswith(b'\nClear Remote CRC\n'))
        lines = report.decode('latin-1').split('\n')
        for name, kind, _t, _d in VARIABLES:
            opener = '[%s]' % name if kind.startswith('section') else '<%s=' % name
            self.assertTrue(any(line.startswith(opener) for line in lines), name)
        # The report ends before the prompt that finishes synchronising.
        self.assertLess(out.index(b'{End Remote Logging}'), out.rindex(b'ZORA>'))
        self.assertIn('i[13]=0x%04X' % c.sequence, block_lines(out))
        self.assertNotIn(b'\r', out)

    def test_echo_status_and_prompt(self):
        c = self.client()
        c.send('!N223 !')
        out = c.read_until('ZORA>')
        self.assertEqual(out, b'!N223 !\n[OK]\nZORA>')
        c.send('!N999 1!')
        self.assertIn(b'[ERROR: Unknown command N999]', c.read_until('ZORA>'))
        c.send(' \r')
        self.assertEqual(c.read_until('ZORA>'), b'ZORA>')

    def test_commands_split_across_reads_and_joined_in_one(self):
        c = self.client()
        for part in ('!N204 0', '1 "Blaze"!N2', '36 7!', '!N204 02 "Cops"!N204 03 "Medic"!N236 8!'):
            c.send(part)
        out = c.read_until('!N236 8!') + c.read_until('ZORA>')
        self.assertEqual(self.value('radio_name')[:3], ['Blaze', 'Cops', 'Medic'])
        self.assertEqual(self.value('per_cmd_source_sync_value')[13], 8)
        self.assertIn('i[2]="Medic"', block_lines(out))
        self.assertTrue(all(ok for _b, ok in c.checker.results))

    def test_changes_reach_every_logging_connection(self):
        first, second = self.client(), self.client()
        first.synchronize()
        second.synchronize()
        first.command('N204 04 "Roads"')
        second.read_until('i[3]="Roads"')
        second.read_until('{End Remote Logging}')
        self.assertTrue(all(ok for _b, ok in second.checker.results))

    def test_ctrl_x_leaves_the_client(self):
        c = self.client()
        c.send(b'\x18')
        c.read_until('root:')
        c.send('!N204 01 "Gone"!\r\n')
        c.read_until('not found')
        self.assertEqual(self.value('radio_name')[0], 'Fire')


class SerialTest(SimTestCase):
    serial_pty = True

    def setUp(self):
        super().setUp()
        self.fd = os.open(self.sim.pty_path, os.O_RDWR | os.O_NOCTTY)
        self.buffer = b''

    def tearDown(self):
        os.close(self.fd)
        super().tearDown()

    def write(self, text):
        os.write(self.fd, text.encode('latin-1'))

    def read_until(self, marker):
        marker = marker.encode('latin-1')
        while marker not in self.buffer:
            r, _, _ = select.select([self.fd], [], [], WAIT)
            if not r:
                raise AssertionError('no %r; got %r' % (marker, self.buffer[-200:]))
            self.buffer += os.read(self.fd, 65536)
        at = self.buffer.index(marker) + len(marker)
        out, self.buffer = self.buffer[:at], self.buffer[at:]
        return out

    def test_prompt_client_and_reset_through_boot_loader(self):
        self.write(' \r')
        self.read_until('root:')
        self.write('client no-carriage-returns\r\n')
        self.read_until('ZORA>')
        self.write('!N214 1!')
        self.read_until('(serial port).')
        self.write(' \r')
        self.read_until('ZORA>')
        self.write('\r035\r')
        self.read_until('o stop autoboot:')
        self.write('\r')
        self.read_until('bfin>')
        self.write('run bootcmd\r')
        self.read_until('root:')


class BootLoaderStartTest(SerialTest):
    boot_loader = True

    def test_prompt_client_and_reset_through_boot_loader(self):
        self.write(' \r')
        self.read_until('bfin>')
        self.write('run bootcmd\r')
        self.read_until('root:')


if __name__ == '__main__':
    unittest.main()
