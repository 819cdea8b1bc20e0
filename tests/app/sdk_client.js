// A script of the kind users write, on the npm registry's lighting-control client: one step
// per run, named by the first argument, against the program's server on the port given second.
// Prints what it saw as one line of JSON.
"use strict";
const { Client } = require("openrgb-sdk");

async function main() {
    const [step, port] = process.argv.slice(2);
    const client = new Client("tallyhall test", Number(port), "127.0.0.1");
    await client.connect();
    const devices = await client.getAllControllerData();
    const keyboard = devices.find((d) => d.type === 5);
    const pad = devices.find((d) => d.type === 6);
    const out = {};
    if (step === "list") {
        out.devices = devices.map((d) => ({
            name: d.name,
            type: d.type,
            modes: d.modes.map((m) => m.name),
            zones: d.zones.map((z) => ({ name: z.name, type: z.type, leds: z.ledsCount })),
            leds: d.leds.map((l) => l.name),
        }));
        out.protocol = client.protocolVersion;
    } else if (step === "direct") {
        // Escape in red, then a burst of whole frames; the last one is all blue.
        const escape = keyboard.leds.findIndex((l) => l.name === "KEY_ESC");
        client.setCustomMode(keyboard.deviceId);
        client.updateSingleLed(keyboard.deviceId, escape, { red: 255, green: 0, blue: 0 });
        for (let i = 0; i <= 40; i++) {
            const colour = i === 40 ? { red: 0, green: 0, blue: 255 } : { red: i, green: 1, blue: 0 };
            client.updateLeds(keyboard.deviceId, keyboard.leds.map(() => colour));
        }
        out.frames = 41;
    } else if (step === "mode") {
        await client.updateMode(pad.deviceId, { name: "Breathing", colors: [{ red: 0, green: 255, blue: 0 }] });
    } else if (step === "save") {
        await client.saveMode(keyboard.deviceId, { name: "Wave", colors: [{ red: 0, green: 0, blue: 255 }] });
    }
    // The server has read everything once it answers a request sent after it.
    out.count = await client.getControllerCount();
    client.disconnect();
    console.log(JSON.stringify(out));
}

main().catch((error) => {
    console.error(String(error));
    process.exit(1);
});
