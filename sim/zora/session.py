"""One text-console connection to the gateway (telnet or the serial port): login,
root shell, the command client with its remote logging, and the boot loader."""

import hmac
import logging
import os
import queue
import re
import threading
import time

from . import commands, firmware
from .crc import RunningCrc
from .state import ALL
from .ymodem import YmodemReceiver

log = logging.getLogger('zora.session')

CLIENT_PROMPT = 'ZORA>'
SHELL_PROMPT = 'root:~> '
UBOOT_PROMPT = 'bfin> '
LOADY_DEFAULT_ADDRESS = 0x1000000
KERNEL_PARTITION_OFFSET = 0x80000


def parse_hex(text):
    """A boot-loader number: hexadecimal, with or without 0x; None when it is not one."""
    try:
        return int(text, 16)
    except ValueError:
        return None
LOGIN_PROMPT = 'blackfin login: '
EXIT_CLIENT = 0x18
MAX_COMMAND = 4096
MAX_LOGIN_ATTEMPTS = 3
LOGIN_TIMEOUT = 60.0

UBOOT_BANNER = ('\r\n\r\nU-Boot 1.1.6 (ADI-2008R1.5) (Oct 14 2026 - 09:30:00)\r\n\r\n'
                'CPU:   ADSP bf537-0.3 (Detected Rev: 0.3)\r\nBoard: ZORA radio gateway\r\n'
                'Clock: VCO: 500 MHz, Core: 500 MHz, System: 125 MHz\r\nRAM:   64 MB\r\n'
                'Flash: 16 MB\r\nIn:    serial\r\nOut:   serial\r\nErr:   serial\r\n')
KERNEL_BOOT = ('\r\n## Booting image at 01000000 ...\r\n   Image Name:   uClinux Kernel and ext2\r\n'
               '   Verifying Checksum ... OK\r\nStarting Kernel at = 00001000\r\n'
               'Linux version 2.6.22.19-ADI-2008R1.5 (zora@build)\r\n'
               'Starting ZORA services ... done\r\n\r\nBusyBox v1.4.1 built-in shell (msh)\r\n')


def _read(path):
    with open(path, 'rb') as f:
        return f.read()


class Transport:
    """Writes through a queue so that slow or throttled peers never hold the gateway lock."""

    def __init__(self, name):
        self.name = name
        self.queue = queue.Queue()
        self.baud = 0
        self.aborted = False
        self.closed = threading.Event()
        self.thread = threading.Thread(target=self._run, name='writer-' + name, daemon=True)
        self.thread.start()

    def write(self, data):
        if isinstance(data, str):
            data = data.encode('latin-1')
        if not self.closed.is_set():
            self.queue.put(data)

    def close(self):
        self.queue.put(None)

    def abort(self):
        """Cuts the line now: what is still queued (a throttled report) is never sent."""
        self.aborted = True
        try:
            while True:
                self.queue.get_nowait()
        except queue.Empty:
            pass
        self.queue.put(None)

    def _run(self):
        while True:
            data = self.queue.get()
            if data is None:
                break
            try:
                if self.baud:
                    step = max(1, self.baud // 100)
                    for k in range(0, len(data), step):
                        if self.aborted:
                            break
                        chunk = data[k:k + step]
                        self._send(chunk)
                        time.sleep(len(chunk) * 10.0 / self.baud)
                else:
                    self._send(data)
            except OSError:
                break
        self.closed.set()
        self._shutdown()

    def _send(self, data):
        raise NotImplementedError

    def _shutdown(self):
        pass


class SocketTransport(Transport):
    def __init__(self, sock, name):
        self.sock = sock
        super().__init__(name)

    def _send(self, data):
        self.sock.sendall(data)

    def _shutdown(self):
        try:
            self.sock.shutdown(2)
        except OSError:
            pass
        self.sock.close()


class FdTransport(Transport):
    def __init__(self, fd, name):
        self.fd = fd
        super().__init__(name)

    def _send(self, data):
        while data:
            n = os.write(self.fd, data)
            data = data[n:]


class ConsoleSession:
    def __init__(self, gw, transport, serial=False, number=0):
        self.gw = gw
        self.transport = transport
        self.serial = serial
        self.number = number
        self.source = 12 if serial else 12 + number
        self.source_label = 'serial port' if serial else 'telnet %d' % number
        self.mode = 'login_user'
        self.crlf = True
        self.line = bytearray()
        self.last_cr = False
        self.dropped = bytearray()  # typed while the boot loader was busy, lost as on the device
        self.command = bytearray()
        self.in_quote = False
        self.escaped = False
        self.login_user = ''
        self.login_attempts = 0
        self.remote_logging = False
        self.full_report_requested = False
        # While the control port holds back its first full report nothing of remote logging is
        # written until the release, so the console's CRC chain starts with that report.
        self.report_held = False
        with gw.lock:
            gw.sessions_opened += 1
            self.opened = gw.sessions_opened
        self.pending = {}
        self.crc = RunningCrc()
        self.corrupt_crc = 0
        self.withhold_end = 0
        self.alive = True
        self.peer_address = None
        self.ymodem = None
        self.ram = {}  # what "loady" received, by the RAM address it was loaded to
        self.loady_address = LOADY_DEFAULT_ADDRESS
        # Whether the last thing written was the client prompt (the next echo continues it).
        self.at_prompt = False

    # ------------------------------------------------------------ output

    def write(self, text):
        if self.alive:
            ending = text[-len(CLIENT_PROMPT):]
            self.at_prompt = ending in (CLIENT_PROMPT, CLIENT_PROMPT.encode('latin-1'))
            self.transport.write(text)

    def nl(self):
        return '\r\n' if self.crlf else '\n'

    def write_lines(self, lines):
        if lines:
            self.write(''.join(line + self.nl() for line in lines))

    def start(self):
        with self.gw.lock:
            if self.serial:
                if self.gw.boot_loader:
                    self.mode = 'uboot'
                    self.write(UBOOT_BANNER + 'Hit any key to stop autoboot:  0\r\n' + UBOOT_PROMPT)
                else:
                    self.mode = 'shell'
                    self.write('\r\n' + SHELL_PROMPT)
            else:
                self.mode = 'login_user'
                self.write('\r\nZORA radio gateway (uClinux on Blackfin)\r\n\r\n' + LOGIN_PROMPT)
                # A connection that never logs in must not hold one of the four slots for ever.
                self.gw.schedule(LOGIN_TIMEOUT, ('login', id(self)), self._login_timeout)

    def close(self, abort=False):
        with self.gw.lock:
            if not self.alive:
                return
            self.alive = False
            self.remote_logging = False
            if self in self.gw.sessions:
                self.gw.sessions.remove(self)
        if abort:
            self.transport.abort()
        else:
            self.transport.close()
        log.info('%s closed', self.source_label)

    # ------------------------------------------------------------ input

    def feed(self, data):
        with self.gw.lock:
            for k, b in enumerate(data):
                if not self.alive:
                    return
                if self.mode == 'ymodem':
                    self._ymodem_data(data[k:])
                    break
                self._byte(b)
            self.gw.flush_sessions()

    def _byte(self, b):
        mode = self.mode
        if mode == 'client':
            self._client_byte(b)
        elif mode == 'autoboot':
            self._stop_autoboot()
        elif mode == 'busy':
            # The boot loader reads nothing while it writes flash: what is typed is lost. The log
            # keeps it, a line at a time, so tests can see a command sent too early.
            if b in (0x0D, 0x0A):
                if self.dropped:
                    self.gw.log_command(self.source_label, '(lost while busy) ' +
                                        self.dropped.decode('latin-1'))
                    self.dropped.clear()
            else:
                self.dropped.append(b)
        elif mode == 'down':
            return
        else:
            self._line_byte(b)

    def _line_byte(self, b):
        if b == 0x0A and self.last_cr:
            self.last_cr = False
            return
        self.last_cr = b == 0x0D
        if b in (0x0D, 0x0A):
            text = self.line.decode('latin-1')
            self.line.clear()
            self._line(text)
        elif b in (0x08, 0x7F):
            del self.line[-1:]
        elif len(self.line) < MAX_COMMAND:
            self.line.append(b)

    def go_silent(self, where):
        """The connection stays open but the gateway never answers again (the silent fault)."""
        log.info('%s silent %s', self.source_label, where)
        self.gw.log_command(self.source_label, '(silent %s)' % where)
        self.mode = 'down'

    def _line(self, text):
        if self.mode == 'login_user' and self.gw.silent_at == 'banner':
            self.go_silent('after the banner')
        elif self.mode == 'login_user':
            self.login_user = text.strip()
            self.mode = 'login_password'
            self.write('Password: ')
        elif self.mode == 'login_password':
            self._check_login(text)
        elif self.mode == 'shell':
            self._shell(text.strip())
        elif self.mode == 'uboot':
            self._uboot(text.strip())

    def _login_timeout(self):
        if self.alive and self.mode.startswith('login'):
            self.write('\r\nLogin timed out\r\n')
            self.close()

    def _check_login(self, password):
        ok_user = self.login_user == 'root'
        ok_password = hmac.compare_digest(password.encode('latin-1'), self.gw.device_password.encode('latin-1'))
        if ok_user and ok_password and self.gw.silent_at == 'password':
            self.go_silent('after the password')
            return
        if ok_user and ok_password:
            self.mode = 'shell'
            log.info('%s logged in', self.source_label)
            self.write('\r\n\r\nBusyBox v1.4.1 built-in shell (msh)\r\n' + SHELL_PROMPT)
            return
        self.login_attempts += 1
        log.info('%s refused login', self.source_label)
        self.write('\r\nLogin incorrect\r\n')
        if self.login_attempts >= MAX_LOGIN_ATTEMPTS:
            self.close()
            return
        self.mode = 'login_user'
        self.write('\r\n' + LOGIN_PROMPT)

    # ------------------------------------------------------------ root shell

    def _shell(self, text):
        if text:
            self.write(text + '\r\n')
        words = text.split()
        if not words:
            self.write(SHELL_PROMPT)
            return
        cmd = words[0]
        if cmd == 'client':
            self.crlf = 'no-carriage-returns' not in words[1:]
            self.mode = 'client'
            self.command.clear()
            self.remote_logging = False
            self.write('ZORA command client' + self.nl() + CLIENT_PROMPT)
            return
        if cmd in ('exit', 'logout') and not self.serial:
            self.close()
            return
        out = self._shell_command(cmd, words, text)
        if out is None:
            return
        self.write(''.join(line + '\r\n' for line in out) + SHELL_PROMPT)

    def _shell_command(self, cmd, words, text):
        gw = self.gw
        image = os.path.join(gw.ftp_home(), 'update.bin')
        if cmd == 'pwd':
            return ['/root']
        if cmd == 'ls':
            return ['  '.join(sorted(os.listdir(gw.ftp_home())))]
        if cmd == 'stop-all':
            return ['Stopping ZORA services ... done']
        if cmd == 'ddwrapper':
            if gw.firmware_at_most(3, 17):
                return ['-sh: ddwrapper: not found']
            if not os.path.isfile(image):
                return ['ddwrapper: update.bin: No such file or directory', 'Burn Failed.']
            firmware.burn_from_shell(self, image, lambda size: 'Burn Complete.\r\n')
            return None
        if cmd == 'dd':
            operands = dict(w.split('=', 1) for w in words[1:] if '=' in w)
            source = operands.get('if')
            if source != 'update.bin' or not os.path.isfile(image):
                return ['dd: can\'t open \'%s\': No such file or directory' % source]
            if operands.get('of') != '/dev/mtdblock3':
                # Only the kernel partition is simulated; a copy elsewhere changes nothing.
                return ['dd: can\'t open \'%s\': Read-only file system' % operands.get('of')]
            firmware.burn_from_shell(self, image, lambda size: '%d+0 records in\r\n%d+0 records out\r\n' % (
                (size + 511) // 512, (size + 511) // 512))
            return None
        if cmd == 'reboot':
            self.write('\r\nThe system is going down NOW !!\r\n')
            gw.request_reset()
            return None
        if cmd == 'uname':
            return ['Linux zora 2.6.22.19-ADI-2008R1.5 blackfin']
        return ['-sh: %s: not found' % cmd]

    # ------------------------------------------------------------ boot loader

    def _uboot(self, text):
        if text:
            self.gw.log_command('boot loader', text)
            self.write(text + '\r\n')
        words = text.split()
        if not words:
            self.write(UBOOT_PROMPT)
        elif text in ('run bootcmd', 'boot', 'bootm'):
            self._boot_kernel()
        elif words[0] == 'reset':
            self.write('Resetting CPU ...\r\n')
            self.gw.reset_now()
        elif words[0] == 'eeprom' and words[1:2] == ['write']:
            self._eeprom_write(words[2:])
        elif words[0] == 'loady':
            address = parse_hex(words[1]) if len(words) > 1 else LOADY_DEFAULT_ADDRESS
            if address is None:
                self.write('Usage:\r\nloady [ off ] [ baud ]\r\n' + UBOOT_PROMPT)
                return
            self.loady_address = address
            self.write('## Ready for binary (ymodem) download to 0x%08X at 115200 bps...\r\n'
                       % address)
            self.mode = 'ymodem'
            self.ymodem = YmodemReceiver(self.transport.write)
            self._ymodem_poll(60)
        elif words[0] == 'printenv':
            self.write('bootcmd=run ramboot\r\nbootdelay=3\r\nbaudrate=115200\r\n' + UBOOT_PROMPT)
        else:
            self.write("Unknown command '%s' - try 'help'\r\n" % words[0] + UBOOT_PROMPT)

    def _ymodem_poll(self, remaining):
        if not self.alive or self.mode != 'ymodem' or self.ymodem.started:
            return
        if remaining <= 0:
            self.mode = 'uboot'
            self.write('\r\n## Binary (ymodem) download aborted\r\n' + UBOOT_PROMPT)
            return
        self.ymodem.poll()
        self.gw.schedule(1.0, ('ymodem', id(self)), lambda: self._ymodem_poll(remaining - 1))

    def _ymodem_data(self, data):
        if not self.ymodem.feed(bytes(data)):
            return
        self.gw.cancel(('ymodem', id(self)))
        self.mode = 'uboot'
        self.line.clear()
        if self.ymodem.failed:
            self.write('\r\n## Binary (ymodem) download aborted\r\n' + UBOOT_PROMPT)
            return
        image = bytes(self.ymodem.image)
        self.ram[self.loady_address] = image
        size = len(image)
        self.write('\r\n## Total Size      = 0x%08x = %d Bytes\r\n## Start Addr      = 0x%08X\r\n'
                   % (size, size, self.loady_address) + UBOOT_PROMPT)

    def _eeprom_write(self, args):
        """eeprom write <RAM address> <flash offset> <count>, all hexadecimal. Only the kernel
        partition (offset 0x80000) holds what the boot loader boots; count bytes of RAM are written,
        so a count shorter than the image leaves a cut image that fails its data check at boot."""
        values = [parse_hex(a) for a in args]
        if len(values) != 3 or None in values:
            self.write('Usage:\r\neeprom write addr off cnt\r\n' + UBOOT_PROMPT)
            return
        address, offset, count = values
        image = self.ram.get(address)
        self.mode = 'busy'
        self.write('EEPROM @0x0 write: addr %08x  off %x  count %X ... ' % (address, offset, count))

        def done():
            self.mode = 'uboot'
            if not image:
                # A guess: a real boot loader would write whatever RAM holds. Nothing received at
                # that address is reported as a failure, and the flash keeps its image.
                self.gw.log_command('boot loader', '(nothing loaded at 0x%08X: flash unchanged)'
                                    % address)
                self.write('failed: nothing loaded at 0x%08X\r\n' % address + UBOOT_PROMPT)
                return
            if offset == KERNEL_PARTITION_OFFSET:
                firmware.write_flash(self.gw, image[:count])
            else:
                self.gw.log_command('boot loader', '(written outside the kernel partition)')
            self.write('done\r\n' + UBOOT_PROMPT)
        self.gw.schedule(self.gw.flash_seconds, ('eeprom', id(self)), done)

    def prompt(self):
        return UBOOT_PROMPT if self.mode == 'uboot' else SHELL_PROMPT

    def _kernel_up(self):
        if self.alive and self.mode == 'busy':
            self.mode = 'shell'
            self.crlf = True
            self.write(SHELL_PROMPT)

    def _stop_autoboot(self):
        self.gw.cancel(('autoboot', id(self)))
        self.mode = 'uboot'
        self.line.clear()
        self.write('\r\n' + UBOOT_PROMPT)

    def _autoboot(self, remaining):
        if not self.alive or self.mode != 'autoboot':
            return
        if remaining > 0:
            self.write('\b\b\b %d ' % remaining)
            self.gw.schedule(1.0 * self.gw.autoboot_step, ('autoboot', id(self)),
                             lambda: self._autoboot(remaining - 1))
        else:
            self.write('\b\b\b 0 \r\n')
            self._boot_kernel()

    def _boot_kernel(self):
        if self.gw.damaged_image:
            self.mode = 'uboot'
            self.write('\r\n## Booting image at 01000000 ...\r\n%s\r\n' % self.gw.damaged_image + UBOOT_PROMPT)
            return
        # The kernel comes from flash: an image written since the last boot runs now.
        self.gw.run_flashed_firmware()
        self.mode = 'busy'
        self.write(KERNEL_BOOT)
        self.gw.schedule(0.5, ('kernel', id(self)), self._kernel_up)

    def on_reset(self):
        self.remote_logging = False
        self.full_report_requested = False
        self.report_held = False
        self.pending.clear()
        if self.serial:
            self.mode = 'down'
            self.crlf = True
            self.write('\r\nRestarting system.\r\n')
        else:
            self.close()

    def on_boot(self):
        if not self.serial or not self.alive:
            return
        self.mode = 'autoboot'
        self.write(UBOOT_BANNER + 'Hit any key to stop autoboot:  3 ')
        self.gw.schedule(1.0 * self.gw.autoboot_step, ('autoboot', id(self)), lambda: self._autoboot(2))

    # ------------------------------------------------------------ command client

    def _client_byte(self, b):
        if b == 0x0A and self.last_cr:
            self.last_cr = False
            return
        self.last_cr = b == 0x0D
        if b == EXIT_CLIENT:
            self.mode = 'shell'
            self.crlf = True
            self.remote_logging = False
            self.command.clear()
            self.in_quote = False
            self.write('\r\n' + SHELL_PROMPT)
            return
        escapes = self.command[:4] == b'N229'
        if self.in_quote and b not in (0x0D, 0x0A):
            if self.escaped:
                self.escaped = False
            elif b == 0x5C and escapes:
                self.escaped = True
            elif b == 0x22:
                self.in_quote = False
            self._append(b)
            return
        if b in (0x21, 0x0D, 0x0A):
            text = self.command.decode('latin-1')
            self.command.clear()
            self.in_quote = self.escaped = False
            if text.strip():
                self._run_command(text)
            elif b != 0x21:
                self.write(CLIENT_PROMPT)
            return
        if b == 0x22:
            self.in_quote = True
        self._append(b)

    def _append(self, b):
        if len(self.command) < MAX_COMMAND:
            self.command.append(b)
        else:
            self.command.clear()
            self.in_quote = self.escaped = False
            self.write(self.nl() + '[ERROR: command too long]' + self.nl() + CLIENT_PROMPT)

    def _run_command(self, text):
        gw = self.gw
        gw.log_command(self.source_label, text)
        if gw.no_ping_answers and re.match(r'\s*N223\b', text):
            return
        # The echo line always reads prompt, command: after output that came in since the last
        # prompt (a remote-logging block, another connection's changes) the prompt is repeated.
        prompt = '' if self.at_prompt else CLIENT_PROMPT
        self.write('%s!%s!%s' % (prompt, text, self.nl()))
        out, error = commands.execute(gw, self, text)
        self.write_lines(out)
        self.write_lines(['[ERROR: %s]' % error if error else '[OK]'])
        gw.flush_sessions()
        self.write(CLIENT_PROMPT)

    # ------------------------------------------------------------ remote logging

    def note_change(self, name, key):
        if not self.remote_logging:
            return
        if key is ALL:
            self.pending[name] = ALL
            return
        keys = self.pending.get(name, set())
        if keys is ALL:
            return
        if isinstance(key, list):
            keys.update(key)
        else:
            keys.add(key)
        self.pending[name] = keys

    def flush_changes(self):
        if not self.alive or self.mode != 'client' or self.report_held:
            return
        state = self.gw.state
        if self.full_report_requested and self.gw.claim_report_hold(self):
            return
        if self.full_report_requested:
            self.full_report_requested = False
            self.pending.clear()
            lines = state.full_text().split('\n')[:-1]
            if self.gw.silent_at == 'report':
                # Half of the report, then nothing more: a gateway hung while it reports.
                self.write(self.nl().join(['{Start Remote Logging}Clear Remote CRC'] +
                                          lines[:len(lines) // 2]) + self.nl())
                self.go_silent('in the middle of the report')
                return
            self.emit_block(lines, clear=True)
        elif self.remote_logging and self.pending:
            pending, self.pending = self.pending, {}
            lines = []
            for name in sorted(pending, key=lambda n: state.variables[n].order):
                lines += state.lines_for(name, pending[name])
            self.emit_block(lines, clear=False)

    def emit_block(self, lines, clear):
        nl = self.nl()
        covered = '\n' + ''.join(line + '\n' for line in lines)
        if clear:
            self.crc.reset()
        self.crc.add(covered)
        value = self.crc.value
        if self.corrupt_crc:
            self.corrupt_crc -= 1
            value ^= 0x00000001
        # The CRC covers what follows the start marker, or "Clear Remote CRC", up to "RemoteCRC".
        text = '{Start Remote Logging}' + ('\nClear Remote CRC' if clear else '') + covered
        text += 'RemoteCRC 0x%08X\n' % value
        if self.withhold_end:
            self.withhold_end -= 1
        else:
            text += '{End Remote Logging}\n'
        self.write(text.replace('\n', nl) if nl != '\n' else text)
