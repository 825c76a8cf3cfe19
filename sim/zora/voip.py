"""VoIP audio: headerless datagrams of 64 big-endian 16-bit samples at 8000 samples per second.

While a telnet connection's route is on and some port is receiving, a 1 kHz tone goes to
the route's address; what the console sends is counted (and echoed back on request).
Network faults can be switched on for tests: jitter, loss, reordering, oversize and short
datagrams, and datagrams from a second loopback address."""

import heapq
import ipaddress
import math
import random
import socket
import struct
import threading
import time

CHUNK_SAMPLES = 64
CHUNK_SECONDS = CHUNK_SAMPLES / 8000.0
# A received chunk with a sample beyond this counts as "loud" (the tone, not silence or noise).
LOUD_SAMPLE = 1000
# Where the datagrams of a stranger come from (never a route's address).
FOREIGN_HOST = '127.0.0.3'

FAULT_DEFAULTS = {
    'jitter_ms': 0.0,   # each datagram leaves up to this much earlier or later (uniform)
    'loss': 0.0,        # share of datagrams dropped
    'reorder': 0.0,     # share of datagrams held back and sent after the next one
    'oversize': 0.0,    # share sent as 200 bytes
    'short': 0.0,       # share sent as 100 bytes
    'foreign': 0.0,     # share also sent from FOREIGN_HOST
    'always': False,    # send to the routes that are on even while no port is receiving
}


def tone_chunk(phase, freq=1000.0, amplitude=6000):
    samples = [int(amplitude * math.sin(2 * math.pi * freq * (phase + k) / 8000.0)) for k in range(CHUNK_SAMPLES)]
    return struct.pack('>%dh' % CHUNK_SAMPLES, *samples)


class VoipEndpoint:
    def __init__(self, gw, host, port, console_port=23000, echo=False):
        self.gw = gw
        self.console_port = console_port
        self.echo = echo
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind((host, port))
        self.sock.settimeout(0.05)
        self.lock = threading.Lock()
        self.received = {}
        self.sent = 0
        self.fault_counts = {'lost': 0, 'reordered': 0, 'oversize': 0, 'short': 0, 'foreign': 0}
        self.faults = dict(FAULT_DEFAULTS)
        self.random = random.Random(23000)
        self.foreign_sock = None
        self.stop_event = threading.Event()
        self.threads = [threading.Thread(target=self._receive_loop, name='voip-rx', daemon=True),
                        threading.Thread(target=self._send_loop, name='voip-tx', daemon=True)]

    @property
    def port(self):
        return self.sock.getsockname()[1]

    def start(self):
        for t in self.threads:
            t.start()

    def stop(self):
        self.stop_event.set()
        for t in self.threads:
            t.join(timeout=3)
        self.sock.close()
        if self.foreign_sock is not None:
            self.foreign_sock.close()

    def stats(self):
        with self.lock:
            return {'received': {k: dict(v) for k, v in self.received.items()}, 'sent': self.sent,
                    'faults': dict(self.faults), 'fault_counts': dict(self.fault_counts)}

    def set_faults(self, request):
        """Sets the fault switches named in the request (the others keep their values)."""
        with self.lock:
            for name, default in FAULT_DEFAULTS.items():
                if name in request:
                    value = request[name]
                    self.faults[name] = bool(value) if isinstance(default, bool) else float(value)
            if 'seed' in request:
                self.random.seed(int(request['seed']))
            return dict(self.faults)

    def _foreign_socket(self):
        if self.foreign_sock is None:
            self.foreign_sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            self.foreign_sock.bind((FOREIGN_HOST, 0))
        return self.foreign_sock

    def _targets(self):
        """Addresses of the routes that are on, limited to the console that asked or loopback."""
        state = self.gw.state
        targets = []
        with self.gw.lock:
            if not self.faults['always'] and not state.get('port_active') & ~self.gw.rx_sources['console']:
                return targets
            enabled = state.get('multi_voip_enabled')
            addresses = state.get('multi_voip_address_string')
            for session in self.gw.sessions:
                n = session.number
                if session.serial or not session.alive or not enabled[n - 1]:
                    continue
                address = addresses[n - 1]
                try:
                    loopback = ipaddress.ip_address(address).is_loopback
                except ValueError:
                    continue
                if loopback or address == session.peer_address:
                    targets.append((address, self.console_port))
        return targets

    def _plan(self, chunk, nominal, target, queue, sequence):
        """Queues one chunk for a target with the faults switched on; returns the next sequence."""
        with self.lock:
            faults = dict(self.faults)
            draw = self.random.random
            if draw() < faults['loss']:
                self.fault_counts['lost'] += 1
                return sequence
            data = chunk
            if draw() < faults['oversize']:
                data = chunk + chunk[:72]
                self.fault_counts['oversize'] += 1
            elif draw() < faults['short']:
                data = chunk[:100]
                self.fault_counts['short'] += 1
            when = nominal
            if faults['jitter_ms'] > 0:
                when += self.random.uniform(-faults['jitter_ms'], faults['jitter_ms']) / 1000.0
            if draw() < faults['reorder']:
                when += 1.5 * CHUNK_SECONDS  # after the next one
                self.fault_counts['reordered'] += 1
            foreign = draw() < faults['foreign']
        heapq.heappush(queue, (when, sequence, data, target, False))
        sequence += 1
        if foreign:
            heapq.heappush(queue, (when, sequence, chunk, target, True))
            sequence += 1
        return sequence

    def _send_due(self, queue):
        now = time.monotonic()
        while queue and queue[0][0] <= now:
            _, _, data, target, foreign = heapq.heappop(queue)
            try:
                (self._foreign_socket() if foreign else self.sock).sendto(data, target)
            except OSError:
                continue
            with self.lock:
                if foreign:
                    self.fault_counts['foreign'] += 1
                else:
                    self.sent += 1

    def _send_loop(self):
        phase = 0
        next_time = time.monotonic()
        queue = []
        sequence = 0
        while not self.stop_event.is_set():
            now = time.monotonic()
            if now >= next_time:
                targets = self._targets()
                if targets:
                    chunk = tone_chunk(phase)
                    phase = (phase + CHUNK_SAMPLES) % 8000
                    for target in targets:
                        sequence = self._plan(chunk, next_time, target, queue, sequence)
                next_time += CHUNK_SECONDS
                if next_time < now - 1.0:
                    next_time = now  # fell far behind (a stopped process): no burst
            self._send_due(queue)
            wake = next_time if not queue else min(next_time, queue[0][0])
            delay = wake - time.monotonic()
            if delay > 0:
                time.sleep(min(delay, 0.05))

    def _receive_loop(self):
        while not self.stop_event.is_set():
            try:
                data, addr = self.sock.recvfrom(2048)
            except socket.timeout:
                continue
            except OSError:
                return
            loud = len(data) == CHUNK_SAMPLES * 2 and any(
                abs(s) > LOUD_SAMPLE for s in struct.unpack('>%dh' % CHUNK_SAMPLES, data))
            with self.lock:
                count = self.received.setdefault('%s:%d' % addr,
                                                 {'datagrams': 0, 'bytes': 0, 'loud': 0})
                count['datagrams'] += 1
                count['bytes'] += len(data)
                count['loud'] += int(loud)
            if self.echo and len(data) == CHUNK_SAMPLES * 2:
                try:
                    self.sock.sendto(data, addr)
                except OSError:
                    pass
