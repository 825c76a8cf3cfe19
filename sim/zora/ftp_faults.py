"""FTP faults: an upload or a download cut off part of the way, a device that fills up, a listing
that never ends, a refused rename (the control port arms them; see sim/README.md)."""

import logging

from pyftpdlib.handlers import DTPHandler


class FtpFaults:
    """Shared by the FTP handler and the control port."""

    def __init__(self):
        self.cut_upload_after = None  # bytes the next upload may deliver before the cut
        self.refuse_rename_to = None  # the next rename onto this file name is refused
        self.endless_listing = False  # every LIST sends lines for ever
        self.cut_download_after = None  # bytes the next download may send before the cut
        self.full_after = None  # the device is full after this many bytes of any upload


def cutting_dtp_handler(faults, base=DTPHandler):
    """A data channel (on top of base) that drops the connection after the armed byte count of an
    upload."""

    class CuttingDTPHandler(base):
        def _cut(self, reply):
            self.transfer_finished = False
            self._resp = (reply, logging.getLogger('pyftpdlib').info)
            self.close()

        def send(self, data):
            limit = faults.cut_download_after
            if limit is None or self.receive:
                return base.send(self, data)
            room = limit - self.tot_bytes_sent
            if room <= 0:
                faults.cut_download_after = None
                self._cut('426 Connection cut; transfer aborted.')
                return 0
            return base.send(self, data[:room])

        def handle_read(self):
            full = faults.full_after
            if full is not None and self.receive:
                chunk = self.recv(self.ac_in_buffer_size)
                if not chunk:
                    self.transfer_finished = True
                    return None
                room = max(0, full - self.tot_bytes_received)
                self.tot_bytes_received += len(chunk)
                self.file_obj.write(chunk[:room])
                if self.tot_bytes_received > full:
                    # What fitted stays written, as on a real full device.
                    self._cut('452 Insufficient storage space in system.')
                return None
            limit = faults.cut_upload_after
            if limit is None or not self.receive:
                return base.handle_read(self)
            chunk = self.recv(self.ac_in_buffer_size)
            if not chunk:
                self.transfer_finished = True
                return None
            room = max(0, limit - self.tot_bytes_received)
            self.tot_bytes_received += len(chunk)
            self.file_obj.write(chunk[:room])
            if self.tot_bytes_received >= limit:
                faults.cut_upload_after = None
                self.transfer_finished = False
                self._resp = ('426 Connection cut; transfer aborted.', logging.getLogger('pyftpdlib').info)
                self.close()
            return None

        # The base class reads through this alias of its own handle_read.
        handle_read_event = handle_read

    return CuttingDTPHandler
