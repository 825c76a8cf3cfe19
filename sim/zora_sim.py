#!/usr/bin/python3
"""ZORA gateway simulator: telnet console, serial console on a pty, FTP and a control port.

Prints "LISTENING telnet=PORT ftp=PORT control=PORT [serial=PATH]" once it is ready and
runs until SIGINT or SIGTERM."""

import argparse
import logging
import os
import signal
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from zora.server import Simulator  # noqa: E402

DEFAULT_PASSWORD = '*7086'


def parse_args(argv):
    p = argparse.ArgumentParser(
        description='Simulates a ZORA radio-interoperability gateway for the ZoraTovix console.',
        epilog='The password may also come from the environment variable ZORA_SIM_PASSWORD or from '
               '--password-file, which keeps it off the command line. See sim/README.md for the control '
               'port protocol.')
    p.add_argument('--host', default='127.0.0.1',
                   help='address to listen on (default 127.0.0.1; anything else exposes the simulator)')
    p.add_argument('--telnet-port', type=int, default=0, help='telnet console port (default 0: pick a free one)')
    p.add_argument('--ftp-port', type=int, default=0, help='FTP port (default 0: pick a free one)')
    p.add_argument('--control-port', type=int, default=0, help='JSON control port, always on 127.0.0.1 (default 0: pick a free one)')
    p.add_argument('--serial-pty', action='store_true', help='also offer the serial console on a pseudo-terminal')
    p.add_argument('--boot-loader', action='store_true',
                   help='start the serial console stopped in the boot loader at its "bfin>" prompt')
    p.add_argument('--password', default=None,
                   help='device password for telnet login and FTP user "root" (default %s)' % DEFAULT_PASSWORD)
    p.add_argument('--password-file', default=None,
                   help='read the device password from the first line of this file (wins over --password)')
    p.add_argument('--user-password', default='user', help='initial user password of the access control')
    p.add_argument('--admin-password', default='admin', help='initial administrator password')
    p.add_argument('--state-dir', default=None,
                   help='directory holding the gateway file system (settings file, DVR tracks, FTP root); '
                        'default: a new temporary directory')
    p.add_argument('--firmware', default='V3.18',
                   help='firmware version reported in BuildDateTimeCurrent (default V3.18)')
    p.add_argument('--reset-seconds', type=float, default=3.0,
                   help='how long the gateway stays away after a reset (default 3)')
    p.add_argument('--flash-seconds', type=float, default=20.0,
                   help='how long programming the flash takes (ddwrapper, dd, eeprom write; default 20)')
    p.add_argument('--autoboot-seconds', type=float, default=1.0,
                   help='length of one step of the boot loader countdown (default 1)')
    p.add_argument('--heartbeat-seconds', type=float, default=1.0,
                   help='how often the running 10 ms counter is logged (default 1; 0: never, and an idle '
                        'console then stops confirming the CRC)')
    p.add_argument('--usb', action='store_true', help='offer a USB drive at /mnt/usb')
    p.add_argument('--demo-activity', action='store_true',
                   help='for demonstrations: ports take turns receiving (and their patches transmitting)')
    p.add_argument('--voip-port', type=int, default=None,
                   help='UDP port for VoIP audio (off unless given; 0 picks a free one)')
    p.add_argument('--voip-console-port', type=int, default=23000,
                   help='UDP port the console receives audio on (default 23000)')
    p.add_argument('--voip-echo', action='store_true', help='send the console\'s VoIP audio straight back')
    p.add_argument('--store-marker-texts', action='store_true',
                   help='store names and descriptions holding the console\'s marker and prompt texts '
                        '("RemoteCRC", "ZORA>", ...) as a real gateway does, instead of refusing them')
    p.add_argument('-v', '--verbose', action='store_true', help='log connections and commands to stderr')
    return p.parse_args(argv)


def device_password(args):
    if args.password_file:
        with open(args.password_file, encoding='latin-1') as f:
            return f.readline().rstrip('\r\n')
    if args.password is not None:
        return args.password
    return os.environ.get('ZORA_SIM_PASSWORD', DEFAULT_PASSWORD)


def make_simulator(args, state_dir):
    sim = Simulator(state_dir, host=args.host, telnet_port=args.telnet_port, ftp_port=args.ftp_port,
                     control_port=args.control_port, serial_pty=args.serial_pty, password=device_password(args),
                     firmware=args.firmware, user_password=args.user_password,
                     admin_password=args.admin_password, reset_seconds=args.reset_seconds,
                     boot_loader=args.boot_loader, usb=args.usb, autoboot_step=args.autoboot_seconds,
                     verbose=args.verbose, voip_port=args.voip_port, voip_console_port=args.voip_console_port,
                     voip_echo=args.voip_echo, heartbeat_seconds=args.heartbeat_seconds,
                     demo_activity=args.demo_activity, store_marker_texts=args.store_marker_texts)
    sim.gw.flash_seconds = args.flash_seconds
    return sim


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    logging.basicConfig(level=logging.INFO if args.verbose else logging.WARNING,
                        format='%(asctime)s %(name)s %(message)s')
    logging.getLogger('pyftpdlib').setLevel(logging.INFO if args.verbose else logging.WARNING)
    state_dir = args.state_dir or tempfile.mkdtemp(prefix='zora-sim-')
    try:
        sim = make_simulator(args, state_dir)
    except OSError as e:
        print('zora_sim: cannot start: %s' % e, file=sys.stderr)
        return 2
    stop = threading.Event()
    for sig in (signal.SIGINT, signal.SIGTERM):
        signal.signal(sig, lambda *_: stop.set())
    sim.start()
    print('state directory: %s' % os.path.abspath(state_dir), flush=True)
    if sim.pty_path:
        print('serial port: %s' % sim.pty_path, flush=True)
    print(sim.listening_line(), flush=True)
    while not stop.wait(0.5):
        pass
    sim.stop()
    print('stopped', flush=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
