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

    /** The game's version, as every program of the game prints it for --version. */
    public static final String VERSION = "1.0";

    static final String USAGE = "usage: JvmHost --data DIR [--lang zh|en] [--frame WxH] [--seconds S]"
            + " [--resources DIR] [--settings FILE]\n"
            + "       JvmHost --help | --version\n"
            + "Runs the game in this Java VM for S seconds (default 5) at 60 frames a second, then prints\n"
            + "the runner's dump of the state at the end.\n";

    /** A usage error: what is wrong, in the words the native programs use for the same mistake. */
    static final class UsageError extends Exception {
        private static final long serialVersionUID = 1L;

        UsageError(String problem) {
            super(problem);
        }
    }

    /** Reads the command line into config; returns the seconds to run. */
    static double parse(String[] args, GameDriver.Config config) throws UsageError {
        double seconds = 5;
        for (int i = 0; i < args.length; ++i) {
            String flag = args[i];
            boolean takesValue = flag.equals("--data") || flag.equals("--resources") || flag.equals("--lang")
                    || flag.equals("--settings") || flag.equals("--seconds") || flag.equals("--frame");
            if (!takesValue) throw new UsageError("unknown option " + flag);
            if (i + 1 >= args.length) throw new UsageError(flag + " needs a value");
            String value = args[++i];
            switch (flag) {
                case "--data": config.dataFolder = value; break;
                case "--resources": config.resourceFolder = value; break;
                case "--settings": config.settingsFile = value; break;
                case "--lang":
                    if (!value.equals("zh") && !value.equals("en")) {
                        throw new UsageError("--lang is zh or en, not '" + value + "'");
                    }
                    config.language = value;
                    break;
                case "--seconds":
                    seconds = secondsFrom(value);
                    break;
                default: {
                    int[] size = frameFrom(value);
                    config.width = size[0];
                    config.height = size[1];
                    break;
                }
            }
        }
        if (config.dataFolder == null) throw new UsageError("--data DIR is required");
        return seconds;
    }

    /** WxH, each side 64..16384: the frame sizes every host of the game opens. */
    static int[] frameFrom(String text) throws UsageError {
        UsageError bad = new UsageError("--frame wants WxH with both sides 64..16384, not '" + text + "'");
        String[] size = text.split("[xX]", -1);
        if (size.length != 2) throw bad;
        int[] sides = new int[2];
        for (int i = 0; i < 2; ++i) {
            if (!size[i].matches("[0-9]{1,5}")) throw bad;
            sides[i] = Integer.parseInt(size[i]);
            if (sides[i] < 64 || sides[i] > 16384) throw bad;
        }
        return sides;
    }

    static double secondsFrom(String text) throws UsageError {
        try {
            double seconds = Double.parseDouble(text);
            if (seconds >= 0 && !Double.isInfinite(seconds)) return seconds;
        } catch (NumberFormatException notANumber) {
            // the message below says what is taken
        }
        throw new UsageError("--seconds wants a number of seconds >= 0, not '" + text + "'");
    }

    public static void main(String[] args) throws InterruptedException {
        for (String word : args) {
            if (word.equals("--help") || word.equals("-h")) {
                System.out.print(USAGE);
                return;
            }
            if (word.equals("--version")) {
                System.out.println("JvmHost " + VERSION);
                return;
            }
        }
        GameDriver.Config config = new GameDriver.Config();
        double seconds = 5;
        try {
            seconds = parse(args, config);
        } catch (UsageError badUsage) {
            System.err.println("JvmHost: " + badUsage.getMessage());
            System.err.print(USAGE);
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
