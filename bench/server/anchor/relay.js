// The anchor: a pair relay on Node's ws library, speaking just enough of tessalin-match's wire
// (server/PROTOCOL.md) for the load benchmark's client: H gets W, two Q are paired with M, and
// each m goes to the other side unchanged. Loopback only.
//   node relay.js PORT     (0 picks a free port; prints "listening on 127.0.0.1:PORT")
'use strict';
const { WebSocketServer } = require('ws');

const port = Number(process.argv[2] || 0);
const server = new WebSocketServer({ host: '127.0.0.1', port, maxPayload: 256, perMessageDeflate: false });
let waiting = null;

function text(s) {
  const b = Buffer.from(s, 'utf8').subarray(0, 31);
  return Buffer.concat([Buffer.from([b.length]), b]);
}

function matched(side, opponent) {
  const head = Buffer.alloc(1 + 1 + 6 + 8);
  head[0] = 0x4d;  // 'M'
  head[1] = side;
  return Buffer.concat([head, text(''), text(opponent)]);
}

server.on('connection', (ws) => {
  ws.name = '';
  ws.peer = null;
  ws.on('message', (data, isBinary) => {
    if (!isBinary || data.length === 0) return;
    switch (data[0]) {
      case 0x48: {  // 'H'
        const n = data[1] || 0;
        ws.name = data.subarray(2, 2 + n).toString('utf8');
        const welcome = Buffer.alloc(9);
        welcome[0] = 0x57;  // 'W'
        ws.send(welcome);
        break;
      }
      case 0x51:  // 'Q'
        if (waiting && waiting !== ws && waiting.readyState === waiting.OPEN) {
          const other = waiting;
          waiting = null;
          other.peer = ws;
          ws.peer = other;
          other.send(matched(0, ws.name));
          ws.send(matched(1, other.name));
        } else {
          waiting = ws;
        }
        break;
      case 0x6d:  // 'm'
        if (ws.peer && data.length === 52) ws.peer.send(data, { binary: true });
        break;
      default:
        break;
    }
  });
  ws.on('close', () => {
    if (waiting === ws) waiting = null;
    if (ws.peer) ws.peer.peer = null;
  });
});

server.on('listening', () => {
  console.log(`listening on 127.0.0.1:${server.address().port}`);
});
