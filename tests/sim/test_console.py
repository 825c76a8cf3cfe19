"""Login, root shell, command client, synchronisation and the serial console."""

import os
import select
import time
import unittest

from simtest import SimTestCase, ConsoleClient, PASSWORD, WAIT, block_lines, console_crc, legacy_image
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

    def test_client_with_carriage_returns_keeps_the_crc(self):
        c = self.connect()
        c.login()
        c.read_until('root:')
        c.send('client\r\n')
        c.read_until('ZORA>')
        c.send('!N214 1!')
        c.read_until('ZORA>')
        out = c.synchronize() + c.command('N204 01 "Blaze"')
        self.assertIn(b'\r\nRemoteCRC 0x', out)
        self.assertEqual([ok for _b, ok in c.checker.results], [True] * 4)

    def test_change_block_has_the_exact_form(self):
        c = self.client()
        c.synchronize()
        before = c.checker.crc
        c.send('!N204 01 "Blaze"!')
        out = c.read_until('ZORA>')
        covered = b'\n[radio_name]\ni[0]="Blaze"\n'
        expected = (b'!N204 01 "Blaze"!\n[OK]\n{Start Remote Logging}' + covered +
                    b'RemoteCRC 0x%08X\n{End Remote Logging}\nZORA>' % console_crc(covered, before))
        self.assertEqual(out, expected)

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


class HeartbeatTest(SimTestCase):
    heartbeat_seconds = 0.05

    def test_idle_connection_keeps_getting_confirmable_blocks(self):
        c = self.client()
        c.synchronize()
        c.read_until('<ten_ms_count=')
        c.read_until('{End Remote Logging}')
        c.read_until('<ten_ms_count=')
        c.read_until('{End Remote Logging}')
        self.assertTrue(all(ok for _b, ok in c.checker.results))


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


def crc16(data):
    value = 0
    for b in data:
        value ^= b << 8
        for _ in range(8):
            value = (((value << 1) ^ 0x1021) if value & 0x8000 else (value << 1)) & 0xFFFF
    return value


def ymodem_blocks(name, image):
    """What a YMODEM sender puts on the line, block by block, for one file."""
    def block(seq, payload, size):
        payload = payload.ljust(size, b'\x1a' if seq else b'\0')
        return bytes([0x01 if size == 128 else 0x02, seq & 0xFF, 0xFF - (seq & 0xFF)]) + payload + \
            crc16(payload).to_bytes(2, 'big')
    blocks = [block(0, name.encode() + b'\0' + str(len(image)).encode(), 128)]
    for k in range(0, len(image), 1024):
        blocks.append(block(k // 1024 + 1, image[k:k + 1024], 1024))
    return blocks, block(0, b'', 128)


class BootLoaderStartTest(SerialTest):
    boot_loader = True

    def test_prompt_client_and_reset_through_boot_loader(self):
        self.write(' \r')
        self.read_until('bfin>')
        self.write('run bootcmd\r')
        self.read_until('root:')

    def test_damaged_image_stops_in_boot_loader(self):
        self.write(' \r')
        self.read_until('bfin>')
        for text in ('Bad Magic Number', 'Bad Data CRC', 'Bad Header Checksum'):
            with self.subTest(text=text):
                self.gw.damaged_image = text
                self.write('run bootcmd\r')
                self.read_until(text)
                self.read_until('bfin>')

    def test_serial_firmware_update(self):
        image = legacy_image(bytes(range(256)) * 9, 'ZORA V3.21')
        blocks, end = ymodem_blocks('zora-firmware.bin', image)
        self.write(' \r')
        self.read_until('bfin>')
        self.write('loady 0x1000000\r')
        self.read_until('C')
        for data in blocks:
            os.write(self.fd, data)
            self.read_until('\x06')
        for reply in ('\x15', '\x06'):
            os.write(self.fd, b'\x04')
            self.read_until(reply)
        os.write(self.fd, end)
        self.read_until('Total Size      = 0x%08x' % len(image))
        self.read_until('bfin>')
        self.write('eeprom write 0x1000000 0x80000 0xD80000\r')
        self.read_until('done')
        self.read_until('bfin>')
        self.write('reset\r')
        self.read_until('root:')
        self.assertTrue(self.value('BuildDateTimeCurrent').startswith('V3.21 '))


class NetworkFirmwareUpdateTest(SimTestCase):
    def test_upload_save_burn_and_reboot(self):
        import ftplib
        import io
        ftp = ftplib.FTP()
        ftp.connect('127.0.0.1', self.sim.ftp_port, timeout=WAIT)
        ftp.login('root', PASSWORD)
        ftp.set_pasv(False)
        ftp.storbinary('STOR update.bin', io.BytesIO(legacy_image(bytes(4000), 'ZORA V3.19')))
        ftp.quit()
        c = self.client()
        c.send('!207 1!')
        c.read_until('Save Complete.')
        c.send(b'\x18')
        c.read_until('root:')
        c.send('stop-all \r')
        c.read_until('root:')
        c.send('ddwrapper \r')
        c.read_until('Burn Complete.')
        c.send('reboot \r')
        c.read_until_closed()
        deadline = time.monotonic() + WAIT
        while not self.value('BuildDateTimeCurrent').startswith('V3.19 ') or self.gw.down:
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.02)
        again = self.client()
        self.assertIn('<BuildDateTimeCurrent="V3.19 ', ''.join(block_lines(again.synchronize())))


if __name__ == '__main__':
    unittest.main()
