# Opens COUNT connections to 127.0.0.1:PORT and sends nothing on them. Prints "ready" once all
# are connected, then holds them until its input closes.
import resource
import socket
import sys

port, count = int(sys.argv[1]), int(sys.argv[2])
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, count + 100), hard))
sockets = []
for _ in range(count):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.settimeout(10)
    s.connect(("127.0.0.1", port))
    sockets.append(s)
print("ready", flush=True)
sys.stdin.read()
