"""The listeners: telnet (raw TCP), the serial port on a pty, FTP and the control port."""

import json
import logging
import os
import pty
import select
import socket
import struct
import threading
import tty

from . import firmware
from .gateway import Gateway
from .session import ConsoleSession, SocketTransport, FdTransport
from .voip import VoipEndpoint

log = logging.getLogger('zora.server')

MAX_TELNET = 4
# Faults that act on connections, as opposed to the gateway-wide ones.
SESSION_FAULTS = ('drop', 'corrupt_crc', 'withhold_end', 'junk', 'nul', 'throttle', 'report')


class ControlError(Exception):
    """A request the control port refuses; answered with its text as "error"."""


def _listen(host, port):
    sock = socket.socket(socket.AF_INET6 if ':' in host else socket.AF_INET, socket.SOCK_STREAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind((host, port))
    sock.listen(8)
    sock.settimeout(0.05)
    return sock


def _wav(seconds, freq):
    """A short 8 kHz 16-bit mono tone, enough for a track list."""
    import math
    n = int(8000 * seconds)
    samples = b''.join(struct.pack('<h', int(8000 * math.sin(2 * math.pi * freq * k / 8000))) for k in range(n))
    return (b'RIFF' + struct.pack('<I', 36 + len(samples)) + b'WAVEfmt ' +
            struct.pack('<IHHIIHH', 16, 1, 1, 8000, 16000, 2, 16) + b'data' + struct.pack('<I', len(samples)) +
            samples)


def _prepare_usb_drive(usb_dir):
    """A USB stick as a site would bring it: a folder of announcements and a loose recording."""
    os.makedirs(usb_dir, exist_ok=True)
    if os.listdir(usb_dir):
        return
    os.makedirs(os.path.join(usb_dir, 'Announcements'))
    for name, freq in (('Announcements/shift_change.wav', 550), ('Announcements/closing.wav', 330),
                       ('evacuation.wav', 990)):
        with open(os.path.join(usb_dir, name), 'wb') as f:
            f.write(_wav(0.25, freq))


def prepare_state_dir(state_dir, usb):
    for sub in ('mnt/permanent/settings', 'dvr/selected', 'dvr/ramdisk', 'root'):
        os.makedirs(os.path.join(state_dir, sub), exist_ok=True)
    if usb:
        _prepare_usb_drive(os.path.join(state_dir, 'mnt/usb'))
    selected = os.path.join(state_dir, 'dvr/selected')
    if not os.listdir(selected):
        for track, freq in ((1, 440), (2, 660), (7, 880)):
            with open(os.path.join(selected, 'track%04d.wav' % track), 'wb') as f:
                f.write(_wav(0.25, freq))


class Simulator:
    """Everything a gateway offers, started on loopback ports (0 picks a free one)."""

    def __init__(self, state_dir, host='127.0.0.1', telnet_port=0, ftp_port=0, control_port=0,
                 serial_pty=False, password='*7086', firmware='V3.18', user_password='user',
                 admin_password='admin', reset_seconds=3.0, boot_loader=False, usb=False, autoboot_step=1.0,
                 verbose=False, voip_port=None, voip_console_port=23000, voip_echo=False, heartbeat_seconds=1.0,
                 demo_activity=False, store_marker_texts=False):
        prepare_state_dir(state_dir, usb)
        ftp_log = logging.getLogger('pyftpdlib')
        if not ftp_log.handlers:
            # Keeps the FTP library from installing its own chatty stderr handler.
            ftp_log.addHandler(logging.NullHandler())
        if not verbose:
            ftp_log.setLevel(logging.WARNING)
        self.gw = Gateway(state_dir, firmware=firmware, device_password=password, user_password=user_password,
                          admin_password=admin_password, reset_seconds=reset_seconds, boot_loader=boot_loader)
        self.gw.autoboot_step = autoboot_step
        self.gw.heartbeat_seconds = heartbeat_seconds
        self.gw.demo_activity = demo_activity
        self.gw.refuse_marker_texts = not store_marker_texts
        self.host = host
        self.stop_event = threading.Event()
        self.threads = []
        self.telnet_sock = _listen(host, telnet_port)
        self.telnet_refused = False
        self.telnet_port_number = None
        # The control port can read every secret of the gateway: it never leaves loopback.
        self.control_sock = _listen('127.0.0.1', control_port)
        self.ftp_server = self._make_ftp(host, ftp_port, password, state_dir)
        self.pty_path = None
        self.serial_session = None
        if serial_pty:
            self._open_pty()
        self.voip = None
        if voip_port is not None:
            self.voip = VoipEndpoint(self.gw, host, voip_port, voip_console_port, voip_echo)

    @property
    def telnet_port(self):
        if self.telnet_refused:
            return self.telnet_port_number
        return self.telnet_sock.getsockname()[1]

    @property
    def control_port(self):
        return self.control_sock.getsockname()[1]

    @property
    def ftp_port(self):
        return self.ftp_server.socket.getsockname()[1]

    def listening_line(self):
        line = 'LISTENING telnet=%d ftp=%d control=%d' % (self.telnet_port, self.ftp_port, self.control_port)
        if self.voip:
            line += ' voip=%d' % self.voip.port
        if self.pty_path:
            line += ' serial=%s' % self.pty_path
        return line

    # ------------------------------------------------------------ lifecycle

    def start(self):
        for target, name in ((self._telnet_loop, 'telnet'), (self._control_loop, 'control'),
                             (self._ftp_loop, 'ftp'), (self._tick_loop, 'tick')):
            t = threading.Thread(target=target, name=name, daemon=True)
            t.start()
            self.threads.append(t)
        if self.voip:
            self.voip.start()
        if self.serial_session:
            self.serial_session.start()
            t = threading.Thread(target=self._pty_loop, name='serial', daemon=True)
            t.start()
            self.threads.append(t)
        return self

    def stop(self):
        self.stop_event.set()
        for t in self.threads:
            t.join(timeout=3)
        if self.voip:
            self.voip.stop()
        for session in list(self.gw.sessions):
            session.close()
        for sock in (self.telnet_sock, self.control_sock):
            sock.close()
        if self.pty_path:
            os.close(self.pty_master)
            os.close(self.pty_slave)

    def _tick_loop(self):
        while not self.stop_event.wait(0.05):
            self.gw.tick()

    # ------------------------------------------------------------ telnet

    def refuse_telnet(self, on):
        """Closes the telnet port, so connection attempts are refused (the fault
        refuse_connections), and opens it again on the same port number."""
        with self.gw.lock:
            if on == self.telnet_refused:
                return
            if on:
                self.telnet_port_number = self.telnet_port
            self.telnet_refused = on
            if on:
                # Shut down first: the accept loop may hold the socket in a poll for a moment,
                # and until then a close alone would leave it listening.
                try:
                    self.telnet_sock.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                self.telnet_sock.close()
            else:
                self.telnet_sock = _listen(self.host, self.telnet_port_number)

    def _telnet_loop(self):
        while not self.stop_event.is_set():
            if self.telnet_refused:
                self.stop_event.wait(0.05)
                continue
            sock = self.telnet_sock
            try:
                conn, addr = sock.accept()
            except socket.timeout:
                continue
            except OSError:
                if self.telnet_refused or sock is not self.telnet_sock:
                    continue
                return
            conn.settimeout(None)
            conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            self._accept_telnet(conn, addr)

    def _accept_telnet(self, conn, addr):
        gw = self.gw
        with gw.lock:
            if gw.down:
                conn.close()
                return
            used = {s.number for s in gw.sessions if not s.serial}
            free = [n for n in range(1, MAX_TELNET + 1) if n not in used]
            if not free:
                conn.sendall(b'Too many connections\r\n')
                conn.close()
                return
            number = free[0]
            session = ConsoleSession(gw, SocketTransport(conn, 'telnet%d' % number), number=number)
            session.peer_address = addr[0]
            gw.sessions.append(session)
        log.info('telnet %d connected from %s', number, addr[0])
        session.start()
        t = threading.Thread(target=self._telnet_reader, args=(conn, session), daemon=True)
        t.start()

    def _telnet_reader(self, conn, session):
        while session.alive and not self.stop_event.is_set():
            try:
                r, _, _ = select.select([conn], [], [], 0.2)
                if not r:
                    continue
                data = conn.recv(4096)
            except (OSError, ValueError):
                break
            if not data:
                break
            session.feed(data)
        session.close()

    # ------------------------------------------------------------ serial port

    def _open_pty(self):
        self.pty_master, self.pty_slave = pty.openpty()
        tty.setraw(self.pty_slave)
        self.pty_path = os.ttyname(self.pty_slave)
        transport = FdTransport(self.pty_master, 'serial')
        self.serial_session = ConsoleSession(self.gw, transport, serial=True)
        self.gw.sessions.append(self.serial_session)

    def _pty_loop(self):
        while not self.stop_event.is_set():
            r, _, _ = select.select([self.pty_master], [], [], 0.05)
            if not r:
                continue
            try:
                data = os.read(self.pty_master, 4096)
            except OSError:
                return
            if data:
                self.serial_session.feed(data)

    # ------------------------------------------------------------ FTP

    def _make_ftp(self, host, port, password, state_dir):
        from pyftpdlib.authorizers import DummyAuthorizer
        from pyftpdlib.handlers import FTPHandler
        from pyftpdlib.servers import FTPServer

        from pyftpdlib.handlers import ThrottledDTPHandler
        from .ftp_faults import FtpFaults, cutting_dtp_handler

        self.ftp_faults = FtpFaults()
        faults = self.ftp_faults
        # Unthrottled until the control port sets a rate (0 is no limit).
        authorizer_class, dtp_class = firmware.ftp_classes(self.gw, DummyAuthorizer,
                                                           ThrottledDTPHandler)
        authorizer = authorizer_class()
        authorizer.add_user('root', password, os.path.abspath(state_dir), perm='elradfmwMT')

        class GatewayFtpHandler(FTPHandler):
            banner = 'ZORA FTP server ready.'
            auth_failed_timeout = 0.5

            def on_login(self, username):
                # Uploads land in root's home, where the flash tools look for update.bin.
                self.fs.cwd = '/root'

            def ftp_LIST(self, path):
                if not faults.endless_listing:
                    return FTPHandler.ftp_LIST(self, path)
                from pyftpdlib.handlers import BufferedIteratorProducer

                def endless():
                    n = 0
                    while True:
                        n += 1
                        yield ('-rw-r--r--   1 root     root         1000 Jan 01 00:00 '
                               'track%06d.wav\r\n' % n).encode('latin-1')
                self.push_dtp_data(BufferedIteratorProducer(endless()), isproducer=True, cmd='LIST')
                return path

            def ftp_RNTO(self, path):
                refused = faults.refuse_rename_to
                if refused is not None and os.path.basename(path) == refused:
                    faults.refuse_rename_to = None
                    self.respond('550 Rename refused (simulated fault).')
                    return None
                return FTPHandler.ftp_RNTO(self, path)

        GatewayFtpHandler.authorizer = authorizer
        GatewayFtpHandler.dtp_handler = cutting_dtp_handler(self.ftp_faults, dtp_class)
        self.ftp_dtp_class = GatewayFtpHandler.dtp_handler
        server = FTPServer((host, port), GatewayFtpHandler)
        server.max_cons = 16
        return server

    def _ftp_loop(self):
        while not self.stop_event.is_set():
            self.ftp_server.ioloop.loop(0.05, blocking=False)
        self.ftp_server.close_all()

    # ------------------------------------------------------------ control port

    def _control_loop(self):
        while not self.stop_event.is_set():
            try:
                conn, _addr = self.control_sock.accept()
            except socket.timeout:
                continue
            except OSError:
                return
            conn.settimeout(None)
            t = threading.Thread(target=self._control_client, args=(conn,), daemon=True)
            t.start()

    def _control_client(self, conn):
        buf = b''
        with conn:
            while not self.stop_event.is_set():
                try:
                    r, _, _ = select.select([conn], [], [], 0.2)
                    if not r:
                        continue
                    data = conn.recv(65536)
                except OSError:
                    return
                if not data:
                    return
                buf += data
                while b'\n' in buf:
                    line, buf = buf.split(b'\n', 1)
                    if not line.strip():
                        continue
                    try:
                        request = json.loads(line.decode('utf-8'))
                        reply = ControlHandler(self).handle(request)
                    except Exception as e:  # any bad request is answered, never fatal
                        reply = {'ok': False, 'error': '%s: %s' % (type(e).__name__, e)}
                    try:
                        conn.sendall(json.dumps(reply).encode('utf-8') + b'\n')
                    except OSError:
                        return


class ControlHandler:
    """Requests of the control port, one JSON object per line (see sim/README.md)."""

    def __init__(self, sim):
        self.sim = sim
        self.gw = sim.gw

    def handle(self, request):
        cmd = request.get('cmd')
        handler = getattr(self, 'do_' + str(cmd), None)
        if handler is None:
            return {'ok': False, 'error': 'unknown cmd %r' % cmd}
        try:
            with self.gw.lock:
                result = handler(request)
        except ControlError as e:
            return {'ok': False, 'error': str(e)}
        reply = {'ok': True}
        if result:
            reply.update(result)
        return reply

    def _sessions(self, request):
        which = request.get('session', 'all')
        sessions = [s for s in self.gw.sessions if s.alive]
        if which == 'all':
            return sessions
        return [s for s in sessions if s.source_label == which or s.source == which]

    def do_ping(self, request):
        return {}

    def do_get(self, request):
        name = request['name']
        if name not in self.gw.state.variables:
            raise KeyError(name)
        value = self.gw.state.get(name)
        if 'index' in request:
            index = request['index']
            value = value[index[0]][index[1]] if isinstance(index, list) else value[index]
        return {'value': value}

    def do_set(self, request):
        state = self.gw.state
        name, value = request['name'], request['value']
        var = state.variables[name]
        if 'index' not in request and self.gw.set_live_mask(name, value):
            return {}
        if 'index' in request:
            index = request['index']
            state.set_element(name, tuple(index) if isinstance(index, list) else index, value)
        elif var.kind == 'scalar':
            state.set(name, value)
        else:
            raise ValueError('sections are set one element at a time (give "index")')
        if name == 'rx_timed_out':
            self.gw.recompute_activity()
        return {}

    def do_activate(self, request):
        self.gw.set_port_active(int(request['port']) - 1, bool(request.get('active', True)))
        return {}

    def do_timeout(self, request):
        self.gw.time_out_port(int(request['port']) - 1)
        return {}

    def do_firmware(self, request):
        self.gw.set_firmware(request['version'])
        return {'value': self.gw.state.get('BuildDateTimeCurrent')}

    def do_dump(self, request):
        state = self.gw.state
        return {'state': {name: state.get(name) for name in state.report_order()}}

    def do_report(self, request):
        return {'text': self.gw.state.full_text()}

    def do_log(self, request):
        entries = list(self.gw.command_log)
        if request.get('clear'):
            del self.gw.command_log[:]
        return {'commands': entries}

    def do_sessions(self, request):
        return {'sessions': [{'label': s.source_label, 'source': s.source, 'mode': s.mode,
                              'remote_logging': s.remote_logging, 'crc': '0x%08X' % s.crc.value}
                             for s in self.gw.sessions if s.alive]}

    def do_voip(self, request):
        if not self.sim.voip:
            raise ValueError('VoIP audio is off (start with --voip-port)')
        return self.sim.voip.stats()

    def do_voip_faults(self, request):
        if not self.sim.voip:
            raise ValueError('VoIP audio is off (start with --voip-port)')
        return {'faults': self.sim.voip.set_faults(request)}

    def do_save(self, request):
        self.gw.save_settings()
        return {}

    def do_reload(self, request):
        return {'loaded': self.gw.load_settings()}

    def do_ftp_cut_upload(self, request):
        self.sim.ftp_faults.cut_upload_after = int(request['after']) if request.get('on', True) else None
        return {}

    def do_ftp_endless_listing(self, request):
        """Every LIST answers with a listing that never ends."""
        self.sim.ftp_faults.endless_listing = bool(request.get('on', True))
        return {}

    def do_ftp_cut_download(self, request):
        """The next FTP download is cut off after this many bytes (426)."""
        self.sim.ftp_faults.cut_download_after = int(request['after']) if request.get('on', True) else None
        return {}

    def do_ftp_full_device(self, request):
        """Uploads fail once the device holds this many more bytes of them (452); what fitted
        stays written."""
        self.sim.ftp_faults.full_after = int(request.get('after', 0)) if request.get('on', True) else None
        return {}

    def do_ftp_throttle(self, request):
        """Data connections opened from now on move at most this many bytes a second, both ways
        (0 or off: no limit). One byte a second is a server that trickles."""
        rate = int(request.get('bytes_per_second', 0)) if request.get('on', True) else 0
        self.sim.ftp_dtp_class.read_limit = rate
        self.sim.ftp_dtp_class.write_limit = rate
        return {}

    def do_ftp_refuse_rename(self, request):
        """The next rename onto a file of this name is refused (550)."""
        self.sim.ftp_faults.refuse_rename_to = request['to'] if request.get('on', True) else None
        return {}

    def do_remove_settings_file(self, request):
        path = self.gw.settings_path()
        existed = os.path.exists(path)
        if existed:
            os.remove(path)
        return {'removed': existed}

    def do_reset(self, request):
        self.gw.reset_now()
        return {}

    def do_fault(self, request):
        kind = request['kind']
        if firmware.handle_fault(self.gw, request):
            return {}
        if kind == 'no_ping':
            self.gw.no_ping_answers = bool(request.get('on', True))
            return {}
        if kind == 'silent':
            where = request.get('at', 'banner')
            if where not in ('banner', 'password', 'report'):
                raise ControlError('unknown silent point %r' % where)
            self.gw.silent_at = where if request.get('on', True) else None
            return {}
        if kind == 'refuse_connections':
            self.sim.refuse_telnet(bool(request.get('on', True)))
            return {}
        if kind == 'bad_image':
            text = request.get('text', 'Bad Magic Number')
            if request.get('on', True) and text not in ('Bad Magic Number', 'Bad Data CRC', 'Bad Header Checksum'):
                raise ValueError('unknown image fault %r' % text)
            self.gw.damaged_image = text if request.get('on', True) else None
            return {}
        if kind not in SESSION_FAULTS:
            raise ControlError('unknown fault %r' % kind)
        sessions = self._sessions(request)
        if not sessions:
            # A fault that hits nothing would let a test pass without testing anything.
            raise ControlError('no open session matched %r' % request.get('session', 'all'))
        for s in sessions:
            if kind == 'drop':
                s.close(abort=True)
            elif kind == 'corrupt_crc':
                s.corrupt_crc += int(request.get('count', 1))
            elif kind == 'withhold_end':
                s.withhold_end += int(request.get('count', 1))
            elif kind == 'junk':
                s.write(request.get('data', '#@!junk~~').encode('latin-1'))
            elif kind == 'nul':
                s.write(b'\0' * int(request.get('count', 1)) + request.get('data', '').encode('latin-1'))
            elif kind == 'throttle':
                s.transport.baud = int(request.get('baud', 0))
            elif kind == 'report':
                s.pending.clear()
                s.full_report_requested = True
                s.flush_changes()
        return {'sessions': [s.source_label for s in sessions]}

    def do_hold_report(self, request):
        """Holds back the first full report of the next connection to open. Not a fault: it acts on
        a connection still to come, so none needs to be open now."""
        if 'on' not in request:
            held = self.gw.held_reports()
        elif request['on']:
            self.gw.hold_next_report()
            held = self.gw.held_reports()
        else:
            held = self.gw.release_reports()
        return {'armed': self.gw.report_hold_after is not None, 'held': [s.source_label for s in held]}
