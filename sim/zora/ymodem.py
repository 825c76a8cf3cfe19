"""The boot loader's YMODEM receiver ("loady"): one file, CRC-16 blocks of 128 or 1024 bytes."""

SOH, STX, EOT, ACK, NAK, CAN, CRC_REQUEST = 0x01, 0x02, 0x04, 0x06, 0x15, 0x18, 0x43


def crc16(data):
    value = 0
    for b in data:
        value ^= b << 8
        for _ in range(8):
            value = ((value << 1) ^ 0x1021) if value & 0x8000 else (value << 1)
            value &= 0xFFFF
    return value


class YmodemReceiver:
    def __init__(self, send):
        self.send = send
        self.buffer = bytearray()
        self.phase = 'header'
        self.expected = 0
        self.eot_seen = False
        self.image = bytearray()
        self.name = ''
        self.size = None
        self.started = False
        self.finished = False
        self.failed = False

    def poll(self):
        """Asks the sender to start; called until the first block arrives."""
        if not self.started:
            self.send(bytes([CRC_REQUEST]))

    def feed(self, data):
        """Takes received bytes; returns True once the transfer has ended (well or not)."""
        self.buffer += data
        while self.buffer and not self.finished:
            kind = self.buffer[0]
            if kind in (SOH, STX):
                size = 128 if kind == SOH else 1024
                if len(self.buffer) < size + 5:
                    break
                block = bytes(self.buffer[:size + 5])
                del self.buffer[:size + 5]
                self.started = True
                self._block(block[1], block[2], block[3:3 + size], int.from_bytes(block[-2:], 'big'))
            elif kind == EOT:
                del self.buffer[0]
                if self.eot_seen:
                    self.send(bytes([ACK, CRC_REQUEST]))
                    self.phase = 'header'
                else:
                    self.eot_seen = True
                    self.send(bytes([NAK]))
            elif kind == CAN:
                if len(self.buffer) < 2:
                    break
                if self.buffer[1] == CAN:
                    self._fail()
                del self.buffer[0]
            else:
                del self.buffer[0]
        return self.finished

    def _block(self, seq, complement, payload, crc):
        if seq ^ complement != 0xFF or crc16(payload) != crc:
            self.send(bytes([NAK]))
            return
        if self.phase == 'header':
            if seq != 0:
                self.send(bytes([NAK]))
                return
            name, _, rest = payload.partition(b'\0')
            if not name:
                self.send(bytes([ACK]))
                self.finished = True
                if self.size is not None:
                    del self.image[self.size:]
                return
            self.name = name.decode('latin-1')
            fields = rest.split(b'\0', 1)[0].split()
            self.size = int(fields[0]) if fields and fields[0].isdigit() else None
            self.phase = 'data'
            self.expected = 1
            self.send(bytes([ACK, CRC_REQUEST]))
        elif seq == self.expected & 0xFF:
            self.image += payload
            self.expected += 1
            self.send(bytes([ACK]))
        elif seq == (self.expected - 1) & 0xFF:
            self.send(bytes([ACK]))
        else:
            self._fail()

    def _fail(self):
        self.send(bytes([CAN, CAN]))
        self.failed = True
        self.finished = True
