#!/usr/bin/env python3
"""SMTP sink for the server's mail tests.

Listens on 127.0.0.1:PORT (0: a free port), prints "ready PORT" once it accepts
connections, and writes each message it takes to DIR/NNNN.eml, the envelope recipients
first as an "X-Sink-Rcpt:" line. With --refuse CODE --count N it answers CODE at the end
of the data of the first N messages instead of taking them; --silent accepts
connections and never answers.
"""
import argparse
import asyncio
import os
import signal
import sys

from aiosmtpd.smtp import SMTP


class Sink:
    def __init__(self, folder, refuse, count):
        self.folder = folder
        self.refuse = refuse
        self.left = count
        self.taken = 0

    async def handle_DATA(self, server, session, envelope):
        if self.refuse and self.left > 0:
            self.left -= 1
            text = "Try again later" if self.refuse.startswith("4") else "Mailbox unavailable"
            return f"{self.refuse} {text}"
        self.taken += 1
        name = os.path.join(self.folder, f"{self.taken:04d}.eml")
        data = envelope.original_content or envelope.content
        if isinstance(data, str):
            data = data.encode("utf-8")
        with open(name + ".tmp", "wb") as f:
            f.write(b"X-Sink-Rcpt: " + ",".join(envelope.rcpt_tos).encode() + b"\r\n")
            f.write(data)
        os.rename(name + ".tmp", name)
        return "250 OK"


async def silent(reader, writer):
    await reader.read()  # until the other side gives up
    writer.close()


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--dir", required=True)
    parser.add_argument("--refuse", choices=["451", "550"])
    parser.add_argument("--count", type=int, default=0)
    parser.add_argument("--silent", action="store_true")
    args = parser.parse_args()

    loop = asyncio.get_running_loop()
    if args.silent:
        server = await asyncio.start_server(silent, "127.0.0.1", args.port)
    else:
        sink = Sink(args.dir, args.refuse, args.count)
        server = await loop.create_server(
            lambda: SMTP(sink, decode_data=False, enable_SMTPUTF8=True, hostname="sink.example"),
            "127.0.0.1", args.port)
    port = server.sockets[0].getsockname()[1]
    stop = loop.create_future()
    for s in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(s, stop.set_result, None)
    print(f"ready {port}", flush=True)
    await stop
    server.close()


if __name__ == "__main__":
    asyncio.run(main())
    sys.exit(0)
