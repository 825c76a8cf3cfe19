"""FTP faults for the settings backup and restore tests: an upload cut off part of the way."""

import logging

from pyftpdlib.handlers import DTPHandler


class FtpFaults:
    """Shared by the FTP handler and the control port."""

    def __init__(self):
        self.cut_upload_after = None  # bytes the next upload may deliver before the cut
        self.refuse_rename_to = None  # the next rename onto this file name is refused
        self.endless_listing = False  # every LIST sends lines for ever


def cutting_dtp_handler(faults, base=DTPHandler):
    """A data channel (on top of base) that drops the connection after the armed byte count of an
    upload."""

    class CuttingDTPHandler(base):
        def handle_read(self):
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
