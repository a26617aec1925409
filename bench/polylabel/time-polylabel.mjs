// Times npm's polylabel over the shapes kernmark-bench hands it, the rings
// read and built into arrays before the clock starts, so that only the
// placing is timed, as for the label search.
//
//   node time-polylabel.mjs RINGS-FILE ROUNDS
//
// The file (little-endian): a uint32 count of shapes, then per shape a
// float64 precision, a uint32 count of rings, and per ring a uint32 count
// of points and the points as float64 x, y pairs. After one unmeasured pass
// (the JIT warms up on it), prints "seconds S" for each of ROUNDS measured
// passes, then "lowest R", the least distance polylabel found.
import { readFileSync } from 'node:fs';
import polylabel from 'polylabel';

const bytes = readFileSync(process.argv[2]);
const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
let at = 0;
const u32 = () => { const v = view.getUint32(at, true); at += 4; return v; };
const f64 = () => { const v = view.getFloat64(at, true); at += 8; return v; };

const shapes = [];
for (let s = u32(); s > 0; --s) {
    const precision = f64();
    const polygon = [];
    for (let r = u32(); r > 0; --r) {
        const ring = [];
        for (let n = u32(); n > 0; --n) ring.push([f64(), f64()]);
        polygon.push(ring);
    }
    shapes.push({ polygon, precision });
}

const pass = () => {
    const radii = new Float64Array(shapes.length);
    const t0 = process.hrtime.bigint();
    for (let k = 0; k < shapes.length; ++k) radii[k] = polylabel(shapes[k].polygon, shapes[k].precision).distance;
    return { seconds: Number(process.hrtime.bigint() - t0) / 1e9, radii };
};
pass();
let radii = null;
for (let r = Number(process.argv[3]); r > 0; --r) {
    const p = pass();
    radii = p.radii;
    process.stdout.write(`seconds ${p.seconds}\n`);
}
let lowest = Infinity;
for (const r of radii) lowest = Math.min(lowest, r);
process.stdout.write(`lowest ${lowest}\n`);
