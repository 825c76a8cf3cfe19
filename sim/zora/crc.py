"""Running CRC-32 of remote-logging text: polynomial 0x04C11DB7, not reflected,
initial value 0, no final inversion; carriage returns do not count."""

POLYNOMIAL = 0x04C11DB7


def _build_table(poly):
    table = []
    for i in range(256):
        v = i << 24
        for _ in range(8):
            v = ((v << 1) ^ poly) if v & 0x80000000 else (v << 1)
            v &= 0xFFFFFFFF
        table.append(v)
    return table


_TABLE = _build_table(POLYNOMIAL)


def crc_update(value, data, skip_cr=True):
    """Feeds bytes into a running CRC value and returns the new value."""
    if isinstance(data, str):
        data = data.encode('latin-1')
    for b in data:
        if skip_cr and b == 0x0D:
            continue
        value = (_TABLE[((value >> 24) ^ b) & 0xFF] ^ (value << 8)) & 0xFFFFFFFF
    return value


def crc32(data, skip_cr=False):
    return crc_update(0, data, skip_cr)


class RunningCrc:
    """The CRC a connection keeps over everything logged since "Clear Remote CRC"."""

    def __init__(self):
        self.value = 0

    def reset(self):
        self.value = 0

    def add(self, data):
        self.value = crc_update(self.value, data, skip_cr=True)
        return self.value
