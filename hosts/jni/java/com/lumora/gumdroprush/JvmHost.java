package com.lumora.gumdroprush;

import com.lumora.DeviceUtil.AnalysisUtil;
import com.lumora.DeviceUtil.InstallationId;
import com.lumora.DeviceUtil.JvmDeviceFacts;
import java.nio.file.Paths;

/**
 * The game in a plain Java VM, with the stand-ins a desktop offers instead of a phone: the
 * installation id in the data folder, the VM's device facts, stand-in ads. A phone's activity
 * does the same with its own {@link GameHost} and device facts.
 *
 * <p>From the command line it plays nothing by itself: it runs the game for a while at 60
 * frames a second (the menu's music, the analytics upload, the daily gift as a player would
 * see them) and prints the state at the end:
 *
 * <pre>
 * java -Djava.library.path=build/lib -cp build/java/gumdroprush.jar com.lumora.gumdroprush.JvmHost \
 *     --data /tmp/gr --lang en --frame 640x960 --seconds 5
 * </pre>
 */
public final class JvmHost {
    private JvmHost() {}

    /** Puts the stand-ins in place and creates the game on this thread. */
    public static GameDriver start(GameDriver.Config config, StandInHost host) {
        InstallationId.useFolder(Paths.get(config.dataFolder));
        AnalysisUtil.setFacts(new JvmDeviceFacts(config.language, config.width, config.height));
        gumdroprush.setHost(host);
        return GameDriver.create(config);
    }

    public static void main(String[] args) throws InterruptedException {
        GameDriver.Config config = new GameDriver.Config();
        double seconds = 5;
        try {
            for (int i = 0; i < args.length; i += 2) {
                String value = i + 1 < args.length ? args[i + 1] : null;
                if (value == null) throw new IllegalArgumentException(args[i] + " needs a value");
                switch (args[i]) {
                    case "--data": config.dataFolder = value; break;
                    case "--resources": config.resourceFolder = value; break;
                    case "--lang": config.language = value; break;
                    case "--settings": config.settingsFile = value; break;
                    case "--seconds": seconds = Double.parseDouble(value); break;
                    case "--frame": {
                        String[] size = value.split("x");
                        if (size.length != 2) throw new IllegalArgumentException("--frame is WIDTHxHEIGHT");
                        config.width = Integer.parseInt(size[0]);
                        config.height = Integer.parseInt(size[1]);
                        break;
                    }
                    default: throw new IllegalArgumentException("unknown option " + args[i]);
                }
            }
            if (config.dataFolder == null) throw new IllegalArgumentException("--data DIR is required");
        } catch (IllegalArgumentException badUsage) {
            System.err.println("JvmHost: " + badUsage.getMessage());
            System.err.println("usage: JvmHost --data DIR [--lang zh|en] [--frame WxH] [--seconds S]"
                    + " [--resources DIR] [--settings FILE]");
            System.exit(2);
        }
        config.recordForDump = true;
        StandInHost host = new StandInHost();
        GameDriver game = start(config, host);
        final double frameSeconds = 1.0 / 60;
        long frames = Math.round(seconds / frameSeconds);
        long next = System.nanoTime();
        for (long i = 0; i < frames && !host.exitRequested(); ++i) {
            game.frame(frameSeconds);
            next += (long) (frameSeconds * 1e9);
            long wait = next - System.nanoTime();
            if (wait > 0) Thread.sleep(wait / 1_000_000, (int) (wait % 1_000_000));
        }
        System.out.println(game.dump());
        game.end();
    }
}
