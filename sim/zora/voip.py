"""VoIP audio: headerless datagrams of 64 big-endian 16-bit samples at 8000 samples per second.

While a telnet connection's route is on and some port is receiving, a 1 kHz tone goes to
the route's address; what the console sends is counted (and echoed back on request)."""

import ipaddress
import math
import socket
import struct
import threading
import time

CHUNK_SAMPLES = 64
CHUNK_SECONDS = CHUNK_SAMPLES / 8000.0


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

    def stats(self):
        with self.lock:
            return {'received': {k: dict(v) for k, v in self.received.items()}, 'sent': self.sent}

    def _targets(self):
        """Addresses of the routes that are on, limited to the console that asked or loopback."""
        state = self.gw.state
        targets = []
        with self.gw.lock:
            if not state.get('port_active') & ~self.gw.rx_sources['console']:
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

    def _send_loop(self):
        phase = 0
        next_time = time.monotonic()
        while not self.stop_event.is_set():
            next_time += CHUNK_SECONDS
            targets = self._targets()
            if targets:
                chunk = tone_chunk(phase)
                phase = (phase + CHUNK_SAMPLES) % 8000
                for target in targets:
                    try:
                        self.sock.sendto(chunk, target)
                    except OSError:
                        continue
                    with self.lock:
                        self.sent += 1
            delay = next_time - time.monotonic()
            if delay > 0:
                time.sleep(delay)
            else:
                next_time = time.monotonic()

    def _receive_loop(self):
        while not self.stop_event.is_set():
            try:
                data, addr = self.sock.recvfrom(2048)
            except socket.timeout:
                continue
            except OSError:
                return
            with self.lock:
                count = self.received.setdefault('%s:%d' % addr, {'datagrams': 0, 'bytes': 0})
                count['datagrams'] += 1
                count['bytes'] += len(data)
            if self.echo and len(data) == CHUNK_SAMPLES * 2:
                try:
                    self.sock.sendto(data, addr)
                except OSError:
                    pass
