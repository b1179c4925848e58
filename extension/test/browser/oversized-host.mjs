#!/usr/bin/env node
// A stand-in for the host that answers every request with a message over the browsers' 1 MiB
// limit, as an older host without the cut would have.
let input = Buffer.alloc(0);
process.stdin.on("data", (chunk) => {
  input = Buffer.concat([input, chunk]);
  while (input.length >= 4 && input.length >= 4 + input.readUInt32LE(0)) {
    const request = JSON.parse(input.subarray(4, 4 + input.readUInt32LE(0)).toString("utf8"));
    input = input.subarray(4 + input.readUInt32LE(0));
    const answer = Buffer.from(JSON.stringify({ result: [[{ sentence: "x".repeat(1200000) }]], tab_id: request.tab_id }));
    const header = Buffer.alloc(4);
    header.writeUInt32LE(answer.length);
    process.stdout.write(Buffer.concat([header, answer]));
  }
});
