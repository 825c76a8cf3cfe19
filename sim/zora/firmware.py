"""Firmware on the simulated gateway: the flash partition the images are written to, how long
programming takes, and the faults an update can meet (a failing burn, a refused FTP login, an
upload cut off half-way, an image the boot loader finds damaged at the next boot)."""

import logging
import os
import struct
import zlib

log = logging.getLogger('zora.firmware')

# The partition the boot loader's "eeprom write" and the shell's ddwrapper/dd program.
FLASH_PATH = os.path.join('dev', 'mtdblock3')
IMAGE_FAULTS = ('Bad Magic Number', 'Bad Data CRC', 'Bad Header Checksum')


class FirmwareFaults:
    def __init__(self):
        self.burn_fail = False          # ddwrapper answers "Burn Failed."
        self.refuse_ftp_login = False   # every FTP login is refused
        self.cut_upload_at = None       # the next upload's data connection drops after N bytes
        self.cut_closes_control = False  # ... and the FTP session's control connection with it
        self.damage_next_image = None   # the next flashed image is reported damaged at boot


def faults(gw):
    if gw.firmware_faults is None:
        gw.firmware_faults = FirmwareFaults()
    return gw.firmware_faults


def flash_path(gw):
    return os.path.join(gw.state_dir, FLASH_PATH)


LEGACY_MAGIC = 0x27051956


def image_fault(image):
    """What the boot loader says of an image at boot: its legacy header's magic, header checksum
    and data checksum over the size the header declares; None for a sound image."""
    if len(image) < 64 or struct.unpack('>I', image[:4])[0] != LEGACY_MAGIC:
        return 'Bad Magic Number'
    header_crc, _, size = struct.unpack('>III', image[4:16])
    data_crc = struct.unpack('>I', image[24:28])[0]
    if zlib.crc32(image[:4] + bytes(4) + image[8:64]) != header_crc:
        return 'Bad Header Checksum'
    data = image[64:64 + size]
    if len(data) < size or zlib.crc32(data) != data_crc:
        return 'Bad Data CRC'
    return None


def write_flash(gw, image):
    """Programs the partition; the version inside the image runs after the next boot, if the boot
    loader accepts the image."""
    path = flash_path(gw)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + '.tmp', 'wb') as f:
        f.write(image)
    os.replace(path + '.tmp', path)
    damage = faults(gw).damage_next_image or image_fault(image)
    faults(gw).damage_next_image = None
    if damage is None:
        gw.take_firmware_image(image)
    gw.damaged_image = damage
    log.info('flash programmed with %d bytes%s', len(image), ' (damaged: %s)' % damage if damage else '')


def burn_from_shell(session, image_path, done_text):
    """ddwrapper or dd in the root shell: busy for the flash time, then done_text(size) or
    "Burn Failed." and the prompt."""
    gw = session.gw
    session.mode = 'busy'
    session.write('Writing update.bin to /dev/mtdblock3 ...\r\n')

    def finish():
        if not session.alive:
            return
        session.mode = 'shell'
        if faults(gw).burn_fail:
            session.write('ddwrapper: write error on /dev/mtdblock3\r\nBurn Failed.\r\n' + session.prompt())
            return
        with open(image_path, 'rb') as f:
            image = f.read()
        write_flash(gw, image)
        session.write(done_text(len(image)) + session.prompt())
    gw.schedule(gw.flash_seconds, ('flash', id(session)), finish)


def handle_fault(gw, request):
    """The control port's firmware faults; False for any other kind."""
    kind = request.get('kind')
    on = bool(request.get('on', True))
    f = faults(gw)
    if kind == 'burn_fail':
        f.burn_fail = on
    elif kind == 'ftp_refuse_login':
        f.refuse_ftp_login = on
    elif kind == 'ftp_cut_upload':
        f.cut_upload_at = int(request.get('bytes', 0)) if on else None
        f.cut_closes_control = on and bool(request.get('control', False))
    elif kind == 'damage_next_image':
        text = request.get('text', 'Bad Data CRC')
        if on and text not in IMAGE_FAULTS:
            raise ValueError('unknown image fault %r' % text)
        f.damage_next_image = text if on else None
    else:
        return False
    return True


def ftp_classes(gw, authorizer_class, dtp_class):
    """An FTP authorizer and data channel that obey the faults above."""
    from pyftpdlib.authorizers import AuthenticationFailed

    class FaultyAuthorizer(authorizer_class):
        def validate_authentication(self, username, password, handler):
            if faults(gw).refuse_ftp_login:
                raise AuthenticationFailed('Login refused.')
            return super().validate_authentication(username, password, handler)

    class CuttingDTPHandler(dtp_class):
        def handle_read(self):
            super().handle_read()
            limit = faults(gw).cut_upload_at
            if limit is not None and self.receive and not self._closed and self.tot_bytes_received >= limit:
                faults(gw).cut_upload_at = None
                log.info('upload cut after %d bytes', self.tot_bytes_received)
                self.transfer_finished = False
                self._resp = ('426 Connection closed; transfer aborted.', log.info)
                self.close()
                if faults(gw).cut_closes_control:
                    faults(gw).cut_closes_control = False
                    self.cmd_channel.close()

        handle_read_event = handle_read  # the base class binds its own handle_read there

    return FaultyAuthorizer, CuttingDTPHandler
