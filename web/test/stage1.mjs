// The script of make web-test's first play, made from the pack's settings (the lines of each
// tutorial, stage 1's time and answer), in the language of aha --script: stage 1 as a new
// player meets it, from the top menu through every tutorial, a miss, the same photo again and
// the clear. Waits are real time in the page, as in a desktop window.
import fs from 'node:fs';

// A property list (XML) into plain values: what settings.plist holds.
export function readPlist(text) {
  const tokens = text.replace(/<\?xml[^>]*>|<!DOCTYPE[^>]*>/g, '').match(/<[^>]+>|[^<]+/g) || [];
  let i = 0;
  const unescape = (s) => s.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"')
    .replace(/&apos;/g, "'").replace(/&amp;/g, '&');
  const textUntil = (close) => {
    let s = '';
    while (i < tokens.length && tokens[i] !== close) s += tokens[i++];
    i++;
    return unescape(s);
  };
  const value = () => {
    while (i < tokens.length && !tokens[i].startsWith('<')) i++;  // whitespace
    const tag = tokens[i++];
    if (tag === '<dict>') {
      const out = {};
      for (;;) {
        while (!tokens[i].startsWith('<')) i++;
        if (tokens[i] === '</dict>') { i++; return out; }
        i++;  // <key>
        const key = textUntil('</key>');
        out[key] = value();
      }
    }
    if (tag === '<dict/>') return {};
    if (tag === '<array>') {
      const out = [];
      for (;;) {
        while (!tokens[i].startsWith('<')) i++;
        if (tokens[i] === '</array>') { i++; return out; }
        out.push(value());
      }
    }
    if (tag === '<array/>') return [];
    if (tag === '<true/>') return true;
    if (tag === '<false/>') return false;
    if (tag === '<string/>') return '';
    const name = tag.slice(1, -1);
    const body = textUntil(`</${name}>`);
    return name === 'integer' || name === 'real' ? Number(body) : body;
  };
  while (tokens[i] !== '<plist version="1.0">' && !tokens[i].startsWith('<plist')) i++;
  i++;
  return value();
}

export function stage1Script(packDir) {
  const settings = readPlist(fs.readFileSync(`${packDir}/settings.plist`, 'utf8'));
  const lines = (n) => Object.keys(settings.scenario[String(n)]).length;
  // Two taps a line (the first completes the typing, the second moves on), then past the
  // overlay's fade, which still takes touches.
  const through = (n) => 'tap-at 600 20\ntap-at 600 20\n'.repeat(lines(n)) + 'wait 0.5\n';
  const stage = settings.stage['1'];
  const answers = Object.values(stage.answer).map(Number);
  // A miss on a cell beside the change (the picture's far corners may lie under its frame).
  let miss = 0;
  for (const cell of answers) {
    const row = Math.floor((cell - 1) / 10);
    const column = (cell - 1) % 10;
    for (const [dr, dc] of [[0, -1], [0, 1], [-1, 0], [1, 0]]) {
      const r = row + dr;
      const c = column + dc;
      if (!miss && r >= 0 && r < 10 && c >= 0 && c < 10 && !answers.includes(10 * r + c + 1)) {
        miss = 10 * r + c + 1;
      }
    }
  }
  return `# Stage 1 as a new player meets it, made by web/test/stage1.mjs from the pack's settings.
wait-scene top 60
expect store launching_count 1
expect store stage_clear1 false
tap btnStart
wait-scene play 30
wait 1
# Tutorial 1 (${lines(1)} lines), then the countdown.
${through(1)}wait 6.6
expect store tutorial01_end true
# Tutorial 2 holds the gauge; tutorial 3 comes once the photo has changed.
${through(2)}wait ${stage.time}
wait 2
expect visible imgTextBox
${through(3)}expect store tutorial03_end true
# A miss first (cell ${miss}, beside the change), with tutorial 4.
tap-cell ${miss}
wait 1
expect visible imgResult02
${through(4)}tap btnReplay
wait 6.6
# The changed spot: the clear, with tutorial 5.
mark
tap-cell ${answers[0]}
wait 1
expect visible imgResult01
expect store stage_clear1 true
${through(5)}expect store tutorial_end true
expect event "kind":"flush"
`;
}
