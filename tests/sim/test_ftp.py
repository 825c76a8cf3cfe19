"""FTP: login, active and passive transfers, the gateway's directories and path confinement."""

import ftplib
import io
import os

from simtest import SimTestCase, PASSWORD

SETTINGS = '/mnt/permanent/settings/zora_persistent_copy1'


class FtpTest(SimTestCase):
    def ftp(self, passive=True, password=PASSWORD):
        ftp = ftplib.FTP()
        ftp.connect('127.0.0.1', self.sim.ftp_port, timeout=10)
        ftp.login('root', password)
        ftp.set_pasv(passive)
        self.addCleanup(ftp.close)
        return ftp

    def test_login_needs_the_device_password(self):
        for user, password in (('root', 'wrong'), ('anonymous', ''), ('admin', PASSWORD)):
            with self.subTest(user=user):
                ftp = ftplib.FTP()
                ftp.connect('127.0.0.1', self.sim.ftp_port, timeout=10)
                self.addCleanup(ftp.close)
                with self.assertRaises(ftplib.error_perm):
                    ftp.login(user, password)

    def test_transfers_in_both_modes(self):
        for passive in (True, False):
            with self.subTest(passive=passive):
                ftp = self.ftp(passive)
                self.assertEqual(ftp.pwd(), '/root')
                image = b'\x7fELF zora firmware V3.19 ' + bytes(range(256)) * 8
                ftp.storbinary('STOR update.bin', io.BytesIO(image))
                with open(os.path.join(self.state_dir, 'root', 'update.bin'), 'rb') as f:
                    self.assertEqual(f.read(), image)
                tracks = ftp.nlst('/dvr/selected')
                self.assertIn('track0001.wav', [os.path.basename(t) for t in tracks])
                data = io.BytesIO()
                ftp.retrbinary('RETR ' + SETTINGS, data.write)
                with open(os.path.join(self.state_dir, SETTINGS.lstrip('/')), 'rb') as f:
                    self.assertEqual(data.getvalue(), f.read())
                ftp.cwd('/dvr/ramdisk')
                ftp.quit()

    def test_restore_moves_the_old_settings_aside(self):
        ftp = self.ftp()
        ftp.rename(SETTINGS, SETTINGS + '.bak')
        ftp.storbinary('STOR ' + SETTINGS, io.BytesIO(b'[radio_name]\ni[0]="Uploaded"\n'))
        self.assertIn('zora_persistent_copy1.bak', [os.path.basename(n) for n in ftp.nlst(os.path.dirname(SETTINGS))])
        self.assertTrue(self.gw.load_settings())
        self.assertEqual(self.value('radio_name')[0], 'Uploaded')

    def test_paths_cannot_leave_the_state_directory(self):
        outside = os.path.join(os.path.dirname(self.state_dir), os.path.basename(self.state_dir) + '-outside')
        os.makedirs(outside, exist_ok=True)
        self.addCleanup(lambda: os.path.isdir(outside) and os.rmdir(outside))
        os.symlink(outside, os.path.join(self.state_dir, 'escape'))
        ftp = self.ftp()
        ftp.cwd('/')
        for _ in range(5):
            ftp.cwd('..')
        self.assertEqual(ftp.pwd(), '/')
        for path in ('/../../../../etc/passwd', '../../etc/passwd', '/etc/passwd'):
            with self.subTest(path=path), self.assertRaises(ftplib.error_perm):
                ftp.retrbinary('RETR ' + path, lambda _data: None)
        with self.assertRaises(ftplib.error_perm):
            ftp.cwd('/escape')
        with self.assertRaises(ftplib.error_perm):
            ftp.storbinary('STOR /escape/planted.bin', io.BytesIO(b'x'))
        self.assertEqual(os.listdir(outside), [])

    def test_armed_cut_ends_one_upload_part_of_the_way(self):
        from zora.server import ControlHandler
        handler = ControlHandler(self.sim)
        self.assertTrue(handler.handle({'cmd': 'ftp_cut_upload', 'after': 1000})['ok'])
        ftp = self.ftp(passive=False)
        content = bytes(range(256)) * 40
        with self.assertRaises(ftplib.error_temp):
            ftp.storbinary('STOR cut.bin', io.BytesIO(content))
        with open(os.path.join(self.state_dir, 'root', 'cut.bin'), 'rb') as f:
            self.assertEqual(f.read(), content[:1000])
        # Once only: the next upload arrives whole.
        ftp.storbinary('STOR whole.bin', io.BytesIO(content))
        with open(os.path.join(self.state_dir, 'root', 'whole.bin'), 'rb') as f:
            self.assertEqual(f.read(), content)

    def test_cut_download_full_device_and_throttle(self):
        from zora.server import ControlHandler
        handler = ControlHandler(self.sim)
        content = bytes(range(256)) * 400
        with open(os.path.join(self.state_dir, 'root', 'big.bin'), 'wb') as f:
            f.write(content)
        ftp = self.ftp(passive=False)
        # A download cut once after its first bytes.
        self.assertTrue(handler.handle({'cmd': 'ftp_cut_download', 'after': 3000})['ok'])
        received = io.BytesIO()
        with self.assertRaises(ftplib.error_temp):
            ftp.retrbinary('RETR big.bin', received.write)
        self.assertEqual(received.getvalue(), content[:3000])
        received = io.BytesIO()
        ftp.retrbinary('RETR big.bin', received.write)
        self.assertEqual(received.getvalue(), content)
        # A full device keeps what fitted and says why the rest did not. The client may meet the
        # closed data connection before it reads the reply.
        self.assertTrue(handler.handle({'cmd': 'ftp_full_device', 'after': 5000})['ok'])
        full = self.ftp(passive=False)
        with self.assertRaises((ftplib.error_temp, ConnectionError)) as refused:
            full.storbinary('STOR full.bin', io.BytesIO(content))
        if isinstance(refused.exception, ftplib.error_temp):
            self.assertIn('452', str(refused.exception))
        with open(os.path.join(self.state_dir, 'root', 'full.bin'), 'rb') as f:
            self.assertEqual(f.read(), content[:5000])
        self.assertTrue(handler.handle({'cmd': 'ftp_full_device', 'on': False})['ok'])
        # A throttled data connection still delivers every byte, only slowly.
        self.assertTrue(handler.handle({'cmd': 'ftp_throttle', 'bytes_per_second': 65536})['ok'])
        received = io.BytesIO()
        ftp.retrbinary('RETR big.bin', received.write)
        self.assertEqual(received.getvalue(), content)
        self.assertTrue(handler.handle({'cmd': 'ftp_throttle', 'on': False})['ok'])

    def test_settings_file_can_be_removed(self):
        from zora.server import ControlHandler
        handler = ControlHandler(self.sim)
        self.assertTrue(handler.handle({'cmd': 'remove_settings_file'})['removed'])
        self.assertFalse(os.path.exists(os.path.join(self.state_dir, SETTINGS.lstrip('/'))))
        self.assertFalse(handler.handle({'cmd': 'remove_settings_file'})['removed'])

class DvrDirectoriesTest(SimTestCase):
    """The directories the DVR manager browses: tracks, the RAM disk and the USB drive."""

    usb = True

    def ftp(self):
        ftp = ftplib.FTP()
        ftp.connect('127.0.0.1', self.sim.ftp_port, timeout=10)
        ftp.login('root', PASSWORD)
        self.addCleanup(ftp.close)
        return ftp

    def test_the_usb_drive_holds_a_folder_and_a_recording(self):
        ftp = self.ftp()
        ftp.cwd('/mnt/usb')
        lines = []
        ftp.retrlines('LIST', lines.append)
        self.assertTrue(any(line.startswith('d') and line.endswith(' Announcements') for line in lines), lines)
        self.assertTrue(any(line.endswith(' evacuation.wav') for line in lines), lines)
        self.assertEqual(sorted(os.path.basename(n) for n in ftp.nlst('/mnt/usb/Announcements')),
                         ['closing.wav', 'shift_change.wav'])

    def test_tracks_and_ram_disk_take_uploads_and_renames(self):
        ftp = self.ftp()
        ftp.cwd('/dvr/ramdisk')
        ftp.storbinary('STOR greeting.wav', io.BytesIO(b'RIFF....WAVE'))
        ftp.rename('/dvr/ramdisk/greeting.wav', '/dvr/selected/track0012.wav')
        self.assertIn('track0012.wav', [os.path.basename(n) for n in ftp.nlst('/dvr/selected')])
        ftp.mkd('/dvr/ramdisk/clips')
        ftp.rmd('/dvr/ramdisk/clips')


class NoUsbDriveTest(SimTestCase):
    def test_without_a_usb_drive_its_directory_is_missing(self):
        ftp = ftplib.FTP()
        ftp.connect('127.0.0.1', self.sim.ftp_port, timeout=10)
        ftp.login('root', PASSWORD)
        self.addCleanup(ftp.close)
        with self.assertRaises(ftplib.error_perm):
            ftp.cwd('/mnt/usb')
