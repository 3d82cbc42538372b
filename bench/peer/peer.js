#!/usr/bin/env node
// Solves kadrelo problem files with the tsumego.js solver, for the side by
// side of docs/peer.md. For each file it prints one tab-separated line:
//
//   file  status  region  empty  first  first_cpu  again  again_cpu  answer
//
// status: "accepted", or "refused: WHY" when tsumego.js will not take the
// problem; region: how many empty points tsumego.js may play on (its own
// region, or kadrelo's candidates with --region=candidates); empty: how many
// empty candidates kadrelo has; first: the first solve of the process in ms,
// measured around the solve call alone (the engine compiles the solver as it
// goes); again: the median of N more solves, each on a fresh solver, on the
// engine warmed by the first; each with the processor time the process spent
// meanwhile, on all of its threads (_cpu); answer: Black's first move in
// kadrelo's coordinates ("c-r"), "pass", or "-" where Black fails.
//
//   node bench/peer/peer.js [--runs=N] [--region=peer|candidates] FILE...
//
// --runs=N (default 5) solves after the first; 0 solves each file once.
// --region=candidates plays on exactly kadrelo's candidate points instead of
// the region tsumego.js floods from the target (a look at the same problem;
// tsumego.js itself does not offer this).
//
// tsumego.js comes from bench/peer/node_modules (`npm install --prefix
// bench/peer`), or from the folder TSUMEGO_JS names.
'use strict';

const fs = require('fs');
const path = require('path');
const { performance } = require('perf_hooks');

const tsumego = require(process.env.TSUMEGO_JS || path.join(__dirname, 'node_modules', 'tsumego.js'));

const SIZE = 13;
const LETTERS = 'abcdefghijklm';

// kadrelo's grid: up to 13 lines of two-character cells (stone, mark);
// spaces are ignored, a CR before the line feed too, and a byte 0x1A or the
// 13th line feed ends the grid.
function readProblem(file) {
    const text = fs.readFileSync(file, 'latin1');
    const problem = { stones: new Map(), candidates: new Set(), target: null };
    let row = 0;
    let cells = '';
    const finishRow = () => {
        if (cells.length % 2 !== 0 || cells.length > 2 * SIZE) throw Error(`${file}: row ${row + 1} is not a row of cells`);
        for (let col = 0; 2 * col < cells.length; col++) {
            const stone = cells[2 * col];
            const mark = cells[2 * col + 1];
            const point = col + SIZE * row;
            if (stone === 'X' || stone === 'O') problem.stones.set(point, stone === 'X' ? +1 : -1);
            else if (stone !== ',') throw Error(`${file}: bad stone "${stone}"`);
            if (mark === '+') problem.candidates.add(point);
            else if (mark === '*') problem.target = point;
            else if (mark !== '-') throw Error(`${file}: bad mark "${mark}"`);
        }
        row++;
        cells = '';
    };
    for (const ch of text) {
        if (ch === '\x1a') break;
        if (ch === '\n') {
            finishRow();
            if (row === SIZE) break;
        } else if (ch !== ' ' && ch !== '\r') {
            cells += ch;
        }
    }
    if (row < SIZE && cells.length > 0) finishRow();
    if (problem.target === null || !problem.stones.has(problem.target)) throw Error(`${file}: no target stone`);
    return problem;
}

const sgfPoint = (point) => LETTERS[point % SIZE] + LETTERS[Math.floor(point / SIZE)];
const kadreloPoint = (x, y) => `${x + 1}-${y + 1}`;

// Black plays first in kadrelo whatever the goal: to capture a White target,
// to save a Black one. tsumego.js reads the same from the target's colour.
function toSgf(problem) {
    const list = (colour) =>
        [...problem.stones]
            .filter(([, c]) => c === colour)
            .map(([p]) => `[${sgfPoint(p)}]`)
            .join('');
    const black = list(+1);
    const white = list(-1);
    return `(;FF[4]SZ[${SIZE}]${black && 'AB' + black}${white && 'AW' + white}MA[${sgfPoint(problem.target)}])`;
}

const neighbours8 = (point) => {
    const x = point % SIZE;
    const y = Math.floor(point / SIZE);
    const out = [];
    for (let dy = -1; dy <= 1; dy++)
        for (let dx = -1; dx <= 1; dx++)
            if ((dx || dy) && x + dx >= 0 && x + dx < SIZE && y + dy >= 0 && y + dy < SIZE)
                out.push(x + dx + SIZE * (y + dy));
    return out;
};

// Why tsumego.js refuses a problem. It floods its region from the target
// across empty points and the target's colour, diagonals included, and wants
// a block of the other colour beside that region with two liberties outside
// it. A flood that reaches points kadrelo may not play on has left the
// enclosure (an open side, a gap, a diagonal link in the wall).
function refusal(problem, error) {
    const colour = problem.stones.get(problem.target);
    const seen = new Set([problem.target]);
    const todo = [problem.target];
    while (todo.length > 0)
        for (const n of neighbours8(todo.pop()))
            if (!seen.has(n) && problem.stones.get(n) !== -colour) {
                seen.add(n);
                todo.push(n);
            }
    const outside = [...seen].filter((p) => !problem.stones.has(p) && !problem.candidates.has(p)).length;
    if (outside > 0) return `refused: no thick wall (its region reaches ${outside} empty points off the candidates)`;
    return `refused: ${error.message.replace(/\.$/, '')} (no block of the wall has two liberties outside)`;
}

function solverFor(sgf, problem, region) {
    const solver = new tsumego.Solver(sgf);
    if (region === 'candidates') {
        const at = (colour) => [...problem.candidates].map((p) => tsumego.stone.make(p % SIZE, Math.floor(p / SIZE), colour));
        const moves = { [+1]: at(+1), [-1]: at(-1), 0: at(0) };
        solver.args.expand = (colour) => moves[Math.sign(colour)];
    }
    return solver;
}

function regionSize(solver, problem) {
    let n = 0;
    for (const s of solver.args.expand(0)) if (!problem.stones.has(tsumego.stone.x(s) + SIZE * tsumego.stone.y(s))) n++;
    return n;
}

// One solve on a fresh solver with the generator's seed reset, so that every
// run makes the same tries (tsumego.js breaks ties at random).
function timedSolve(sgf, problem, region) {
    const solver = solverFor(sgf, problem, region);
    tsumego.rand.seed(0);
    const cpu = process.cpuUsage();
    const start = performance.now();
    const move = solver.solve('B');
    const ms = performance.now() - start;
    const used = process.cpuUsage(cpu);
    return { ms, cpu: (used.user + used.system) / 1000, move };
}

function answerOf(move) {
    if (!move) return '-';
    const s = tsumego.stone.fromString(move);
    if (!tsumego.stone.hascoords(s)) return 'pass';
    return kadreloPoint(tsumego.stone.x(s), tsumego.stone.y(s));
}

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    const mid = sorted.length >> 1;
    return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

function main(argv) {
    let runs = 5;
    let region = 'peer';
    const files = [];
    for (const arg of argv) {
        if (arg.startsWith('--runs=')) runs = Number(arg.slice('--runs='.length));
        else if (arg.startsWith('--region=')) region = arg.slice('--region='.length);
        else files.push(arg);
    }
    if (!(runs >= 0) || !['peer', 'candidates'].includes(region) || files.length === 0) {
        console.error('usage: node peer.js [--runs=N] [--region=peer|candidates] FILE...');
        return 2;
    }
    for (const file of files) {
        const problem = readProblem(file);
        const empty = [...problem.candidates].filter((p) => !problem.stones.has(p)).length;
        const sgf = toSgf(problem);
        const name = path.basename(file);
        let solver;
        try {
            solver = solverFor(sgf, problem, region);
        } catch (error) {
            console.log([name, refusal(problem, error), '-', empty, '-', '-', '-', '-', '-'].join('\t'));
            continue;
        }
        const first = timedSolve(sgf, problem, region);
        const again = [];
        for (let i = 0; i < runs; i++) {
            const run = timedSolve(sgf, problem, region);
            if (run.move !== first.move) throw Error(`${name}: the solves disagree (${first.move}, ${run.move})`);
            again.push(run);
        }
        const medianOf = (key) => (again.length > 0 ? median(again.map((run) => run[key])).toFixed(2) : '-');
        const figures = [first.ms.toFixed(2), first.cpu.toFixed(2), medianOf('ms'), medianOf('cpu')];
        console.log([name, 'accepted', regionSize(solver, problem), empty, ...figures, answerOf(first.move)].join('\t'));
    }
    return 0;
}

process.exitCode = main(process.argv.slice(2));
