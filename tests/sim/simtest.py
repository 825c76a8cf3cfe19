"""Test helpers: an in-process simulator on free loopback ports and a console-side client
that checks remote-logging blocks the way the console does, with its own CRC."""

import os
import re
import shutil
import socket
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SIM_DIR = os.path.normpath(os.path.join(HERE, '..', '..', 'sim'))
sys.path.insert(0, SIM_DIR)

from zora.server import Simulator  # noqa: E402

PASSWORD = 'test-pw*7'
WAIT = 10.0  # generous bound for a reply; never reached when things work


def bitwise_crc(data, value=0):
    """The CRC written out bit by bit, independent of the simulator's table."""
    for b in data:
        if b == 0x0D:
            continue
        value ^= b << 24
        for _ in range(8):
            value = ((value << 1) ^ 0x04C11DB7) if value & 0x80000000 else (value << 1)
            value &= 0xFFFFFFFF
    return value


def _table_entry(i):
    value = i << 24
    for _ in range(8):
        value = (((value << 1) ^ 0x04C11DB7) if value & 0x80000000 else (value << 1)) & 0xFFFFFFFF
    return value


_TABLE = [_table_entry(i) for i in range(256)]


def console_crc(data, value=0):
    """The same CRC a byte at a time, from a table built with the bitwise version."""
    for b in data:
        if b != 0x0D:
            value = _TABLE[(value >> 24) ^ b] ^ ((value << 8) & 0xFFFFFFFF)
    return value


class BlockChecker:
    """Cuts blocks out of the stream and checks their CRC like the console does: the gateway's own
    lines are recognised only where it writes them, never inside a stored value (a variable line,
    starting with "<", "[" or "i[", may hold "RemoteCRC", "Clear Remote CRC" or a block marker)."""

    START, END = b'{Start Remote Logging}', b'{End Remote Logging}'
    VALUE_LINE = b'<[i'

    def __init__(self):
        self.buffer = b''
        self.crc = 0
        self.results = []  # (block text, crc ok)

    def feed(self, data):
        self.buffer += data
        while True:
            s = self.buffer.find(self.START)
            e = self._end_marker(s)
            if e < 0:
                return
            if 0 <= s <= e:
                block = self.buffer[s + len(self.START):e]
                self.results.append((block, self._check(block)))
            self.buffer = self.buffer[e + len(self.END):]

    def _end_marker(self, start):
        """The first end marker that is not inside a value line of the block opened at start."""
        e = self.buffer.find(self.END)
        while e >= 0 and 0 <= start < e:
            line = max(self.buffer.rfind(b'\n', 0, e) + 1, start + len(self.START))
            if line == e or self.buffer[line] not in self.VALUE_LINE:
                return e
            e = self.buffer.find(self.END, e + 1)
        return e

    def _check(self, block):
        if not block:
            return None
        lines = block.split(b'\n')
        tail_at = -1
        at = 0
        for line in lines:
            if line.startswith(b'RemoteCRC'):
                tail_at = at
            at += len(line) + 1
        start = 0
        first = block.lstrip(b' \t\r\n')
        if first.startswith(b'Clear Remote CRC'):
            self.crc = 0
            start = len(block) - len(first) + len(b'Clear Remote CRC')
        end = tail_at if tail_at >= 0 else len(block)
        self.crc = console_crc(block[start:end], self.crc)
        if tail_at < 0:
            return False
        tail = block[tail_at:]
        number = tail[tail.find(b'0x'):].strip()
        try:
            return int(number, 16) == self.crc
        except ValueError:  # a tail that is not a number counts as a mismatch
            return False


class ConsoleClient:
    def __init__(self, port, host='127.0.0.1'):
        self.sock = socket.create_connection((host, port), timeout=WAIT)
        self.received = b''
        self.checker = BlockChecker()
        self.sequence = 0

    def close(self):
        self.sock.close()

    def send(self, data):
        self.sock.sendall(data if isinstance(data, bytes) else data.encode('latin-1'))

    def read_until(self, marker, timeout=WAIT):
        """Returns everything up to and including marker (consumed)."""
        marker = marker if isinstance(marker, bytes) else marker.encode('latin-1')
        deadline = time.monotonic() + timeout
        while marker not in self.received:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise AssertionError('no %r; got %r' % (marker, self.received[-300:]))
            self.sock.settimeout(remaining)
            try:
                data = self.sock.recv(65536)
            except socket.timeout:
                continue
            if not data:
                raise ConnectionError('closed while waiting for %r; got %r' % (marker, self.received[-300:]))
            self.checker.feed(data)
            self.received += data
        at = self.received.index(marker) + len(marker)
        out, self.received = self.received[:at], self.received[at:]
        return out

    def read_until_closed(self, timeout=WAIT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.sock.settimeout(deadline - time.monotonic())
            try:
                data = self.sock.recv(65536)
            except socket.timeout:
                continue
            except ConnectionResetError:
                return self.received
            if not data:
                return self.received
            self.received += data
        raise AssertionError('connection stayed open')

    def login(self, password=PASSWORD):
        self.read_until('blackfin login:')
        self.send('root\r\n')
        self.read_until('Password:')
        self.send(password + '\r\n')

    def start_client(self, password=PASSWORD):
        self.login(password)
        self.read_until('root:')
        self.send('client no-carriage-returns\r\n')
        self.read_until('ZORA>')
        self.send('!N214 1!')
        return self.read_until('ZORA>')

    def command(self, text):
        """Sends a command with a sequence request and returns all output up to the prompt after it."""
        self.sequence += 1
        self.send('!%s!N236 %d!' % (text, self.sequence))
        out = self.read_until('!N236 %d!' % self.sequence)
        return out + self.read_until('ZORA>')

    def synchronize(self):
        self.sequence += 1
        self.send('!N215 !N236 %d!' % self.sequence)
        out = self.read_until('!N236 %d!' % self.sequence)
        return out + self.read_until('ZORA>')


def block_lines(text):
    """The lines of every remote-logging block in text."""
    lines = []
    for m in re.finditer(rb'\{Start Remote Logging\}(.*?)\{End Remote Logging\}', text, re.S):
        lines += m.group(1).decode('latin-1').split('\n')
    return lines


class SimTestCase(unittest.TestCase):
    """A fresh simulator per test, on free ports in a temporary state directory."""

    serial_pty = False
    boot_loader = False
    heartbeat_seconds = 0
    store_marker_texts = False
    usb = False

    def setUp(self):
        self.state_dir = tempfile.mkdtemp(prefix='zora-sim-test-')
        # No heartbeat: tests compare exact block sequences.
        self.sim = Simulator(self.state_dir, password=PASSWORD, serial_pty=self.serial_pty,
                             boot_loader=self.boot_loader, reset_seconds=0.3, autoboot_step=0.1,
                             heartbeat_seconds=self.heartbeat_seconds,
                             store_marker_texts=self.store_marker_texts, usb=self.usb).start()
        self.gw = self.sim.gw
        self.gw.flash_seconds = 0.2
        self.clients = []

    def tearDown(self):
        for c in self.clients:
            c.close()
        self.sim.stop()
        shutil.rmtree(self.state_dir, ignore_errors=True)

    def connect(self):
        client = ConsoleClient(self.sim.telnet_port)
        self.clients.append(client)
        return client

    def client(self):
        c = self.connect()
        c.start_client()
        return c

    def value(self, name):
        with self.gw.lock:
            return self.gw.state.get(name)


def legacy_image(data, name):
    """A firmware image as mkimage writes one (legacy header, no compression), built here by hand
    so the simulator's own check is tested against an independent writer."""
    import struct
    import zlib
    header = struct.pack('>IIIIIIIBBBB32s', 0x27051956, 0, 0, len(data), 0x1000, 0x1000,
                         zlib.crc32(data), 5, 0, 2, 0, name.encode('latin-1')[:32])
    header = header[:4] + struct.pack('>I', zlib.crc32(header)) + header[8:]
    return header + data
