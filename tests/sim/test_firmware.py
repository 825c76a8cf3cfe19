"""Firmware updates on the simulator: what lands in the flash partition, how long programming
takes, and the faults of an update (burn failure, refused FTP login, upload cut off, damaged
image at the next boot)."""

import ftplib
import io
import os
import time
import unittest

from simtest import SimTestCase, PASSWORD, WAIT, legacy_image
import test_console
from zora import firmware
from zora.server import ControlHandler


def upload(test, image, password=PASSWORD):
    ftp = ftplib.FTP()
    ftp.connect('127.0.0.1', test.sim.ftp_port, timeout=WAIT)
    test.addCleanup(ftp.close)
    ftp.login('root', password)
    ftp.set_pasv(False)
    ftp.storbinary('STOR update.bin', io.BytesIO(image))
    ftp.quit()


class NetworkRoadTest(SimTestCase):
    def fault(self, **request):
        reply = ControlHandler(self.sim).handle(dict(cmd='fault', **request))
        self.assertTrue(reply['ok'], reply)

    def flash(self):
        with open(firmware.flash_path(self.gw), 'rb') as f:
            return f.read()

    def shell(self):
        c = self.client()
        c.send(b'\x18')
        c.read_until('root:')
        return c

    def test_ddwrapper_takes_the_flash_time_and_writes_the_image(self):
        image = legacy_image(os.urandom(50000), 'ZORA V3.19')
        upload(self, image)
        self.gw.flash_seconds = 0.5
        c = self.shell()
        started = time.monotonic()
        c.send('ddwrapper \r')
        c.read_until('Burn Complete.')
        self.assertGreaterEqual(time.monotonic() - started, 0.45)
        c.read_until('root:')
        self.assertEqual(self.flash(), image)
        self.assertEqual(self.gw.pending_firmware, 'V3.19')

    def test_burn_failure(self):
        upload(self, legacy_image(bytes(1000), 'ZORA V3.19'))
        self.fault(kind='burn_fail')
        c = self.shell()
        c.send('ddwrapper \r')
        c.read_until('Burn Failed.')
        c.read_until('root:')
        self.assertFalse(os.path.exists(firmware.flash_path(self.gw)))
        self.assertIsNone(self.gw.pending_firmware)

    def test_refused_ftp_login(self):
        self.fault(kind='ftp_refuse_login')
        with self.assertRaises(ftplib.error_perm):
            upload(self, b'image')
        self.fault(kind='ftp_refuse_login', on=False)
        upload(self, b'image')

    def test_upload_cut_half_way(self):
        image = bytes(range(256)) * 4000
        self.fault(kind='ftp_cut_upload', bytes=len(image) // 2)
        with self.assertRaises((ftplib.Error, OSError)):
            upload(self, image)
        with open(os.path.join(self.gw.ftp_home(), 'update.bin'), 'rb') as f:
            self.assertLess(len(f.read()), len(image))
        upload(self, image)  # once only
        with open(os.path.join(self.gw.ftp_home(), 'update.bin'), 'rb') as f:
            self.assertEqual(f.read(), image)

    def test_damaged_image_is_reported_at_the_next_boot_only(self):
        self.fault(kind='damage_next_image', text='Bad Data CRC')
        self.assertIsNone(self.gw.damaged_image)
        upload(self, legacy_image(bytes(1000), 'ZORA V3.19'))
        c = self.shell()
        c.send('ddwrapper \r')
        c.read_until('Burn Complete.')
        self.assertEqual(self.gw.damaged_image, 'Bad Data CRC')
        self.assertIsNone(firmware.faults(self.gw).damage_next_image)


class ImageCheckTest(unittest.TestCase):
    def test_the_boot_loader_names_what_is_wrong_with_an_image(self):
        good = legacy_image(os.urandom(2000), 'ZORA V3.21')
        header_damaged = good[:40] + b'X' + good[41:]
        data_damaged = good[:-1] + bytes([good[-1] ^ 1])
        for image, expected in ((good, None), (b'not an image' * 10, 'Bad Magic Number'),
                                (header_damaged, 'Bad Header Checksum'),
                                (data_damaged, 'Bad Data CRC'), (good[:-10], 'Bad Data CRC')):
            self.assertEqual(firmware.image_fault(image), expected)


class SerialRoadTest(test_console.SerialTest):
    boot_loader = True
    test_prompt_client_and_reset_through_boot_loader = None  # run by test_console

    def test_eeprom_write_puts_the_received_image_in_flash(self):
        image = legacy_image(os.urandom(3000), 'ZORA V3.21')
        self.write(' \r')
        self.read_until('bfin>')
        self.load(image)
        self.write('eeprom write 0x1000000 0x80000 0xD80000\r')
        self.read_until('done')
        with open(firmware.flash_path(self.gw), 'rb') as f:
            self.assertEqual(f.read(), image)
        # Booting from the prompt starts what is now in flash.
        self.read_until('bfin>')
        self.write('run bootcmd\r')
        self.read_until('root:~>')
        self.assertTrue(self.gw.state.get('BuildDateTimeCurrent').startswith('V3.21 '))

    def load(self, image, address='0x1000000'):
        blocks, end = test_console.ymodem_blocks('zora-firmware.bin', image)
        self.write('loady %s\r' % address)
        self.read_until('C')
        for data in blocks:
            os.write(self.fd, data)
            self.read_until('\x06')
        for reply in ('\x15', '\x06'):
            os.write(self.fd, b'\x04')
            self.read_until(reply)
        os.write(self.fd, end)
        self.read_until('bfin>')

    def test_eeprom_write_takes_its_arguments_as_the_boot_loader_does(self):
        image = legacy_image(os.urandom(3000), 'ZORA V3.21')
        self.write(' \r')
        self.read_until('bfin>')
        # Nothing was received at that address: the write fails and the flash keeps its image.
        self.write('eeprom write 0x1000000 0x80000 0xD80000\r')
        self.read_until('failed: nothing loaded at 0x01000000')
        self.assertFalse(os.path.exists(firmware.flash_path(self.gw)))
        self.write('eeprom write 0x1000000\r')
        self.read_until('Usage:')
        # Loaded elsewhere, written from there; a count short of the image cuts it, and the boot
        # loader's data check finds that at the next boot.
        self.load(image, '0x2000000')
        self.write('eeprom write 0x2000000 0x80000 0x800\r')
        self.read_until('done')
        with open(firmware.flash_path(self.gw), 'rb') as f:
            self.assertEqual(f.read(), image[:0x800])
        self.assertEqual(self.gw.damaged_image, 'Bad Data CRC')
        self.read_until('bfin>')
        self.write('eeprom write 0x2000000 0x80000 0xD80000\r')
        self.read_until('done')
        self.assertIsNone(self.gw.damaged_image)
        self.assertEqual(self.gw.pending_firmware, 'V3.21')


class ShellCopyTest(NetworkRoadTest):
    def test_dd_writes_only_the_kernel_partition(self):
        image = legacy_image(os.urandom(5000), 'ZORA V3.16')
        upload(self, image)
        c = self.shell()
        c.send('dd if=update.bin of=/dev/mtdblock2 \r')
        self.assertIn(b'Read-only file system', c.read_until('root:'))
        self.assertFalse(os.path.exists(firmware.flash_path(self.gw)))
        c.send('\rdd if=update.bin of=/dev/mtdblock3 \r')
        c.read_until('records out')
        with open(firmware.flash_path(self.gw), 'rb') as f:
            self.assertEqual(f.read(), image)


if __name__ == '__main__':
    import unittest
    unittest.main()
